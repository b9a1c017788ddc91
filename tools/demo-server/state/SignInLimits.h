#pragma once

#include <chrono>

namespace demo {

// How often a phone number is texted a sign-in code, and how many wrong codes it is tried with,
// as a text-message sign-in keeps them: what makes guessing a four-digit code slower than a
// person's patience (at the defaults a number takes at most 25 guesses a day) and keeps the
// carrier's texts from being spent by the hundred. "A day" and "an hour" are the last 24 hours and
// the last hour of the server's clock.
struct SignInLimits {
    // Between two codes sent to one number.
    std::chrono::seconds codeInterval{60};
    // Texts a day to one number, and asked for from one client address.
    int textsPerNumber = 5;
    int textsPerAddress = 10;
    // Wrong codes an hour for one number, whichever code it was sent; the last of them locks the
    // number for lockTime: it is sent no code and takes none, not even the right one.
    int wrongCodesPerHour = 5;
    std::chrono::minutes lockTime{6 * 60};
};

}  // namespace demo
