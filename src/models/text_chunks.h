#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>

namespace lumora {

// Lays the texts of many records end to end in shared blocks, so a record's strings cost no
// allocation and no heap header of their own. Every string made here holds a reference on its
// block, so it is safe to copy, keep and change like any QString (a change detaches it); the
// block goes with the last of its strings. Not thread-safe: one per building thread.
class TextChunks {
public:
    TextChunks() = default;
    TextChunks(const TextChunks&) = delete;
    TextChunks& operator=(const TextChunks&) = delete;

    // Exactly what textFromUtf8 gives, a null or empty input included.
    QString fromUtf8(QByteArrayView utf8);
    // Exactly what text.toString() gives.
    QString copy(QStringView text);
    QString number(qint64 n);

private:
    // Room for `chars` UTF-16 units and a terminator at the end of the current block.
    char16_t* room(qsizetype chars);
    QString take(char16_t* at, qsizetype size);

    QArrayDataPointer<char16_t> block_; // holds one reference while texts are added
    qsizetype used_ = 0;
    qsizetype capacity_ = 0;
    QStringDecoder decoder_{QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                      QStringDecoder::Flag::Stateless};
};

} // namespace lumora
