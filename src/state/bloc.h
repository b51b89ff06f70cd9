#pragma once

#include "state/bloc_observer.h"
#include "state/bloc_task.h"

#include <QObject>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace lumora {

// QObject face of every state holder, so QML can bind to one "stateChanged" signal. A holder
// derives from it first, then from its typed Bloc<State>: the type information then names this
// base as the holder's prototype (a template in the middle of the chain would leave it none).
class BlocBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void stateChanged();

private:
    template <class State> friend class Bloc;
    void notifyEvent(const QString& blocName, const QString& eventText) {
        if (auto* observer = BlocObserver::installed())
            observer->onEvent(blocName, eventText);
    }
};

// What becomes of a state once another replaced it: by default it is destroyed on the spot. A
// state type may overload this (found by argument-dependent lookup) to free its bulk elsewhere.
template <class State> void releaseReplacedState(State&&) {}

// The typed half of a state holder, beside its BlocBase: one immutable state record, one
// coroutine handler per event type. A state equal to the current one (by the record's own
// operator==) is dropped; every other one is stored and delivered to the listeners in order.
// Handlers interleave at their awaits, so they read state() afresh after each one.
//     class ThemeBloc : public lumora::BlocBase, public Bloc<ThemeState> { … };
//     ThemeBloc::ThemeBloc() : Bloc(*this, QStringLiteral("ThemeBloc")) {}
template <class State> class Bloc {
public:
    using Listener = std::function<void(const State&)>;

    Bloc(const Bloc&) = delete;
    Bloc& operator=(const Bloc&) = delete;

    const State& state() const { return state_; }
    const QString& blocName() const { return name_; }
    void listen(Listener listener) { listeners_.push_back(std::move(listener)); }

protected:
    // `face` is the holder itself, as its BlocBase.
    Bloc(BlocBase& face, QString name, State initial = State{})
        : face_(face), name_(std::move(name)), state_(std::move(initial)) {}
    ~Bloc() = default;

    // Publishes unless equal to the current state.
    void produce(State next) {
        if (next == state_)
            return;
        deliver(std::move(next));
    }
    // Publishes even when equal: the few states that must always reach the screens.
    void deliver(State next) {
        State previous = std::exchange(state_, std::move(next));
        for (const auto& listener : listeners_)
            listener(state_);
        emit face_.stateChanged();
        releaseReplacedState(std::move(previous));
    }

    // Tells the observer, then starts the handler; it runs on by itself past its first await,
    // and ends at its next await once this holder is destroyed.
    template <class Event, class Handler> void add(const Event& event, Handler&& handler) {
        static_assert(std::is_same_v<std::invoke_result_t<Handler&, const Event&>, BlocTask>,
                      "event handlers are BlocTask coroutines, so they end with their holder");
        face_.notifyEvent(name_, event.toString());
        handler(event);
    }

private:
    BlocBase& face_;
    QString name_;
    State state_;
    std::vector<Listener> listeners_;
};

} // namespace lumora
