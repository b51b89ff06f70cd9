/*
 * Turns a stream's headers into option pairs and starts a file with them. headerOptions() builds
 * the list, Player::loadItem() joins it with its own options, and loadFileWithOptions() wraps
 * everything in nested mpv nodes and queues the command. No state is kept between calls.
 */
#include "player/per_file_options.h"

#include "player/mpv_library.h"

#include <vector>

namespace lumora {

namespace {

// http-header-fields is a list whose items are separated by ","; a comma inside a value
// (cookies, dates) is written "\,".
QByteArray listItem(const QByteArray& name, const QString& value) {
    QByteArray item = name + ": " + value.toUtf8();
    // Backslashes go first: the other order would double the one that escapes a comma. A value of
    // a,b\c ends as a\,b\\c.
    item.replace('\\', "\\\\");
    item.replace(',', "\\,");
    return item;
}

} // namespace

FileOptions headerOptions(const StreamHeaders* headers) {
    FileOptions options;
    if (!headers)
        return options;
    if (!headers->userAgent.isEmpty())
        options.append({QByteArray("user-agent"), headers->userAgent.toUtf8()});
    if (!headers->referrer.isEmpty())
        options.append({QByteArray("referrer"), headers->referrer.toUtf8()});
    QList<QByteArray> fields;
    if (!headers->origin.isEmpty())
        fields.append(listItem("Origin", headers->origin));
    if (!headers->cookie.isEmpty())
        fields.append(listItem("Cookie", headers->cookie));
    // Commas inside the items are already escaped, so only the bare ones added here separate
    // fields.
    if (!fields.isEmpty())
        options.append({QByteArray("http-header-fields"), fields.join(QByteArrayView(","))});
    return options;
}

int loadFileWithOptions(mpv_handle* handle, const QByteArray& url, const char* flags,
                        const FileOptions& options) {
    // mpv reads the nodes during the call and copies what it keeps; the texts only need to live
    // until it returns.
    std::vector<QByteArray> texts;
    // Each option adds two texts, so three options fill six of eight places and the vector never
    // regrows while pointers are held.
    texts.reserve(size_t(options.size()) * 2 + 2);
    std::vector<mpv_node> optionValues(size_t(options.size()));
    std::vector<char*> optionKeys(size_t(options.size()));
    for (qsizetype i = 0; i < options.size(); ++i) {
        texts.push_back(options[i].first);
        // Non-const data() detaches the copy, so mpv's char* does not point into the caller's
        // options.
        optionKeys[size_t(i)] = texts.back().data();
        texts.push_back(options[i].second);
        optionValues[size_t(i)].format = MPV_FORMAT_STRING;
        optionValues[size_t(i)].u.string = texts.back().data();
    }
    mpv_node_list optionList{int(options.size()), optionValues.data(), optionKeys.data()};

    QByteArray urlText = url;
    QByteArray flagText = flags;
    char kName[] = "name", kUrl[] = "url", kFlags[] = "flags", kOptions[] = "options";
    char vName[] = "loadfile";
    mpv_node values[4]{};
    values[0].format = MPV_FORMAT_STRING;
    values[0].u.string = vName;
    values[1].format = MPV_FORMAT_STRING;
    values[1].u.string = urlText.data();
    values[2].format = MPV_FORMAT_STRING;
    values[2].u.string = flagText.data();
    values[3].format = MPV_FORMAT_NODE_MAP;
    values[3].u.list = &optionList;
    // keys[i] names values[i], so both arrays must keep the same order.
    char* keys[] = {kName, kUrl, kFlags, kOptions};
    mpv_node_list list{4, values, keys};
    mpv_node args{};
    args.format = MPV_FORMAT_NODE_MAP;
    args.u.list = &list;
    // A result of 0 or more means only that the command was queued; later failures arrive as
    // events.
    return mpv().command_node_async(handle, 0, &args);
}

} // namespace lumora
