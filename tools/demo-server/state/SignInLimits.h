#pragma once

#include <chrono>

namespace demo {

// How often a phone number is texted a sign-in code, and how often codes are tried, as a
// text-message sign-in keeps them: what makes guessing a four-digit code slower than anyone's
// patience and keeps the carrier's texts from being spent by the hundred, without letting anyone
// else keep a number's owner from signing in. "A day" and "an hour" are the last 24 hours and the
// last hour of the server's clock (the one the server is given, which the tests set). An address's
// block is its /24 (IPv4) or /64 (IPv6): AddressBlock.
//
// The owner's asks: an ask for a code for a number whose user signed in before from the asking
// address (within 90 days) is the owner's. Of the number's textsPerNumber a day, ownTextsPerNumber
// are kept for such asks; they wait codeInterval after the owner's last ask alone, and no address,
// block or hourly budget refuses them: however many texts strangers asked for, the owner gets a
// code. The code sent on the owner's ask is taken only from the owner's addresses, so a stranger
// neither guesses nor voids it.
//
// Everyone else's asks: a number with a user is sent textsPerNumber - ownTextsPerNumber of them a
// day (a number nobody signed in with, textsPerNumber), one codeInterval after another's; an
// address asks for textsPerAddress a day and a block textsPerBlock, and all numbers together are
// sent textsPerHour an hour. Their codes are taken from anywhere.
//
// What it comes to at the defaults: a code takes wrongCodesPerCode tries and a number is sent
// textsPerNumber codes a day, whoever asks, of which strangers may try six at a user's number (the
// owner's four they cannot take), so a guesser has at most 30 tries a day at its 10,000 codes, one
// chance in 333 a day (50 tries at a number nobody signed in with). A wrong code counts only
// against a code that was sent, and voids that code, never the number: its owner asks for another.
// An address tries triesPerAddressPerHour codes an hour and a block triesPerBlockPerHour, whichever
// numbers (the owner's tries from their own address are not counted there). However many addresses
// ask, all numbers together are sent textsPerHour codes an hour on strangers' asks: the carrier sends
// no more, and a guesser at the codes of numbers nobody signed in with (each of which would become a
// user of theirs) has wrongCodesPerCode tries at each of those codes: 300 tries an hour at the
// defaults, which take a number once in about 33 hours. An address makes accountsPerAddress new
// users a day and a block accountsPerBlock, by a number or a vendor identity the demo does not know.
struct SignInLimits {
    // Between two codes sent to one number.
    std::chrono::seconds codeInterval{60};
    // Texts a day to one number, and asked for from one client address; the address's cap is the
    // lower, so that no one address spends a number's day. Of the number's, ownTextsPerNumber are
    // kept for its owner's asks.
    int textsPerNumber = 10;
    int ownTextsPerNumber = 4;
    int textsPerAddress = 5;
    // Texts a day asked for from one block of addresses (a /24 or a /64), by others than the owner.
    int textsPerBlock = 20;
    // Wrong codes a code takes: the last of them voids it (the number asks for a new one).
    int wrongCodesPerCode = 5;
    // Codes tried an hour from one client address: wrong ones, and any for a number that was sent
    // no code. Past them the address tries no code for the rest of the hour; no number is locked.
    int triesPerAddressPerHour = 30;
    // Codes tried an hour from one block of addresses, as from one address.
    int triesPerBlockPerHour = 100;
    // Texts an hour, to every number together.
    int textsPerHour = 60;
    // New users a day made from one client address, and from one block of addresses.
    int accountsPerAddress = 5;
    int accountsPerBlock = 20;
};

}  // namespace demo
