#pragma once

#include <chrono>

namespace demo {

// How often a phone number is texted a sign-in code, and how often codes are tried, as a
// text-message sign-in keeps them: what makes guessing a four-digit code slower than anyone's
// patience and keeps the carrier's texts from being spent by the hundred, without letting anyone
// else keep a number's owner from signing in. "A day" and "an hour" are the last 24 hours and the
// last hour of the server's clock (the one the server is given, which the tests set).
//
// What it comes to at the defaults: a code takes wrongCodesPerCode tries and a number is sent
// textsPerNumber codes a day, whoever asks, so a guesser has at most 50 tries a day at 10,000 codes,
// one chance in 200 a day: 200 days on average to sign in as someone else. A wrong code counts only
// against a code that was sent, and voids that code, never the number: its owner asks for another.
// One client address takes at most textsPerAddress of a number's texts a day (the owner keeps the
// rest) and tries triesPerAddressPerHour codes an hour, whichever numbers. However many addresses
// ask, all numbers together are sent textsPerHour codes an hour: the carrier sends no more, and a
// guesser at the codes of numbers nobody signed in with (each of which would become a user of
// theirs) has wrongCodesPerCode tries at each of those codes: 300 tries an hour at the defaults,
// which take a number once in about 33 hours. One client address makes accountsPerAddress new
// users a day, by a number or a vendor identity the demo does not know.
struct SignInLimits {
    // Between two codes sent to one number.
    std::chrono::seconds codeInterval{60};
    // Texts a day to one number, and asked for from one client address; the address's cap is the
    // lower, so that no one address spends a number's day.
    int textsPerNumber = 10;
    int textsPerAddress = 5;
    // Wrong codes a code takes: the last of them voids it (the number asks for a new one).
    int wrongCodesPerCode = 5;
    // Codes tried an hour from one client address: wrong ones, and any for a number that was sent
    // no code. Past them the address tries no code for the rest of the hour; no number is locked.
    int triesPerAddressPerHour = 30;
    // Texts an hour, to every number together.
    int textsPerHour = 60;
    // New users a day made from one client address.
    int accountsPerAddress = 5;
};

}  // namespace demo
