/*
 * Holds an optional value in a heap block owned by a unique_ptr, where null means empty. It
 * converts from and to std::optional, so callers can work with either, and offers much of the same
 * interface. Constness passes through to the value, which a bare unique_ptr would not do.
 */
#pragma once

#include <memory>
#include <optional>
#include <utility>

namespace lumora {

// An optional value kept behind a pointer: a record pays one word for it while it is empty, as it
// is on nearly every record. Copies copy the value, as std::optional's do.
template <class T> class BoxedOptional {
public:
    BoxedOptional() = default;
    BoxedOptional(std::nullopt_t) {}
    BoxedOptional(const T& value) : value_(std::make_unique<T>(value)) {}
    BoxedOptional(T&& value) : value_(std::make_unique<T>(std::move(value))) {}
    BoxedOptional(const std::optional<T>& value) {
        if (value)
            value_ = std::make_unique<T>(*value);
    }
    BoxedOptional(std::optional<T>&& value) {
        if (value)
            value_ = std::make_unique<T>(std::move(*value));
    }
    BoxedOptional(const BoxedOptional& other)
        : value_(other.value_ ? std::make_unique<T>(*other.value_) : nullptr) {}
    // Moving takes the pointer, so the source ends up empty; a moved-from std::optional would
    // still hold a value.
    BoxedOptional(BoxedOptional&&) noexcept = default;
    BoxedOptional& operator=(const BoxedOptional& other) {
        if (this != &other)
            value_ = other.value_ ? std::make_unique<T>(*other.value_) : nullptr;
        return *this;
    }
    BoxedOptional& operator=(BoxedOptional&&) noexcept = default;

    bool has_value() const { return bool(value_); }
    explicit operator bool() const { return bool(value_); }
    // Valid only while has_value() is true; value() is the checked form and throws when empty.
    T& operator*() { return *value_; }
    const T& operator*() const { return *value_; }
    T* operator->() { return value_.get(); }
    const T* operator->() const { return value_.get(); }
    T& value() {
        if (!value_)
            throw std::bad_optional_access();
        return *value_;
    }
    const T& value() const {
        if (!value_)
            throw std::bad_optional_access();
        return *value_;
    }
    template <class U> T value_or(U&& fallback) const {
        return value_ ? *value_ : T(std::forward<U>(fallback));
    }
    // The new value is built before the old one is freed, so a throwing constructor leaves the old
    // value in place.
    template <class... Args> T& emplace(Args&&... args) {
        value_ = std::make_unique<T>(std::forward<Args>(args)...);
        return *value_;
    }
    void reset() { value_.reset(); }

    operator std::optional<T>() const { return value_ ? std::optional<T>(*value_) : std::nullopt; }

    // Two empty boxes are equal, an empty and a full one are not, and two full ones compare by
    // value, not by address.
    friend bool operator==(const BoxedOptional& a, const BoxedOptional& b) {
        return a.value_ ? b.value_ && *a.value_ == *b.value_ : !b.value_;
    }

private:
    std::unique_ptr<T> value_;
};

} // namespace lumora
