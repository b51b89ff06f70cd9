#pragma once

#include <QDebug>
#include <QObject>
#include <QPointer>
#include <concepts>
#include <coroutine>
#include <exception>
#include <qcoro/qcorotask.h>
#include <type_traits>
#include <utility>

namespace lumora {

// The coroutine type of a state holder's event handlers. A handler runs detached, and its holder
// may be destroyed while it waits (at shutdown, or between tests in one process). So every await
// in a handler is guarded: once the holder is gone, the handler ends at that await instead of
// resuming on freed memory. Only member functions of a QObject can be handlers; the holder is
// the object they are called on.
class BlocTask {
public:
    class promise_type;
};

namespace bloc_task_detail {

// Thrown out of an await whose holder is gone; ends the handler without running more of it.
struct HolderGone {};

// What a co_await on `value` would use: its operator co_await, the value itself when it is an
// awaiter, or the awaiter QCoro provides for Qt types such as QFuture and QTimer.
template <class T> decltype(auto) awaiterOf(T&& value) {
    if constexpr (requires { std::forward<T>(value).operator co_await(); })
        return std::forward<T>(value).operator co_await();
    else if constexpr (requires { operator co_await(std::forward<T>(value)); })
        return operator co_await(std::forward<T>(value));
    else if constexpr (requires { value.await_ready(); })
        return std::forward<T>(value);
    else
        return QCoro::detail::awaiter_type_t<std::remove_cvref_t<T>>{value};
}

// An aggregate, so that awaiters that cannot move are built in place.
template <class Inner> struct GuardedAwaiter {
    Inner inner;
    const QPointer<QObject>& holder;

    bool await_ready() { return inner.await_ready(); }
    template <class Promise> auto await_suspend(std::coroutine_handle<Promise> handle) {
        return inner.await_suspend(handle);
    }
    decltype(auto) await_resume() {
        if (!holder)
            throw HolderGone{};
        return inner.await_resume();
    }
};

} // namespace bloc_task_detail

class BlocTask::promise_type {
public:
    // A member coroutine's promise is built from the object first, then the arguments.
    template <class Holder, class... Args>
    requires std::derived_from<std::remove_cvref_t<Holder>, QObject>
    explicit promise_type(Holder& holder, Args&&...) : holder_(&holder) {}

    BlocTask get_return_object() noexcept { return {}; }
    std::suspend_never initial_suspend() noexcept { return {}; }
    std::suspend_never final_suspend() noexcept { return {}; }
    void return_void() noexcept {}
    void unhandled_exception() noexcept {
        try {
            throw;
        } catch (const bloc_task_detail::HolderGone&) {
        } catch (const std::exception& error) {
            qWarning() << "An event handler ended with an error:" << error.what();
        } catch (...) {
            qWarning() << "An event handler ended with an error";
        }
    }

    template <class T> auto await_transform(T&& awaitable) {
        using Inner = decltype(bloc_task_detail::awaiterOf(std::forward<T>(awaitable)));
        return bloc_task_detail::GuardedAwaiter<Inner>{
            bloc_task_detail::awaiterOf(std::forward<T>(awaitable)), holder_};
    }

private:
    QPointer<QObject> holder_;
};

} // namespace lumora
