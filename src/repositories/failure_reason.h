#pragma once

namespace lumora {

// Why something the user asked for could not be loaded, in the few kinds a user can act on.
enum class FailureReason {
    none,
    noAnswer,    // refused connection, no route, nothing within the inactivity time-out
    tooSlow,     // past the deadline, or under the minimum pace
    tooLarge,    // past the answer's size bound
    notValid,    // an answer of the wrong shape, or one that does not read
    refused,     // an error status from the server
    loginFailed, // the account's login was refused
};

} // namespace lumora
