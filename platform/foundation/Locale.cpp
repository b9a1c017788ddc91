/*
 * Formats, parses and does calendar arithmetic with ICU under one process-wide locale and time
 * zone. The setters check an id first and swap it in under the mutex; the date calls copy the
 * settings in one step and run ICU on that copy without the lock, so a concurrent change cannot
 * mix old and new values within a call. Instants travel as seconds and are converted to and from
 * ICU's milliseconds at the edges. When ICU fails, the calls fall back to a plain answer such as
 * an empty string, nothing, or the instant they were given.
 */
#include "foundation/Locale.h"
#include "foundation/ProcessState.h"

#include <unicode/calendar.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <mutex>

namespace fnd {

namespace {

constexpr const char* kDefaultLocale = "zh_CN";
constexpr const char* kDefaultZone = "Asia/Shanghai";

// createTimeZone does not fail for an id it does not know but returns the unknown zone, which
// behaves like GMT; comparing with it turns a mistyped id into null.
std::unique_ptr<icu::TimeZone> makeZone(std::string_view id) {
    if (id.empty()) return nullptr;
    std::unique_ptr<icu::TimeZone> zone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(icu::StringPiece(id.data(), static_cast<int32_t>(id.size())))));
    if (!zone || *zone == icu::TimeZone::getUnknown()) return nullptr;
    return zone;
}

std::optional<icu::Locale> makeLocale(std::string_view id) {
    if (id.empty()) return std::nullopt;
    // Strip an encoding suffix such as "zh_CN.UTF-8".
    std::string name(id.substr(0, id.find('.')));
    icu::Locale locale = icu::Locale::createFromName(name.c_str());
    if (locale.isBogus() || std::string_view(locale.getLanguage()).empty()) return std::nullopt;
    return locale;
}

// Brings the forms TZ may take down to an ICU id: ":Europe/Berlin" loses its colon, and
// "/usr/share/zoneinfo/Europe/Berlin" keeps what follows "zoneinfo/", which is 9 characters long.
// An unset TZ gives an empty string, which makeZone refuses.
std::string zoneFromEnvironment() {
    const char* tz = std::getenv("TZ");
    if (!tz) return {};
    std::string_view id(tz);
    if (!id.empty() && id.front() == ':') id.remove_prefix(1);
    if (auto pos = id.find("zoneinfo/"); pos != std::string_view::npos) id.remove_prefix(pos + 9);
    return std::string(id);
}

struct Settings {
    icu::Locale locale;
    std::string localeId;
    // Shared and const: a copy of the settings keeps its zone alive after setTimeZone puts in
    // another.
    std::shared_ptr<const icu::TimeZone> zone;
    std::string zoneId;
    std::optional<bool> twelveHour;  // computed on first use for the current locale
};

struct LocaleState {
    std::mutex mutex;
    Settings settings;

    LocaleState() { reset(); }

    // Takes no lock: the constructor runs before the object is shared, and resetToDefaults holds
    // the mutex already. The environment is read again each time.
    void reset() {
        settings.twelveHour.reset();
        const char* envLocale = std::getenv("ZARV_LOCALE");
        auto locale = makeLocale(envLocale ? envLocale : "");
        // The id is kept as written, so "zh_CN.UTF-8" stays whole here although the ICU locale is
        // built without the suffix.
        settings.localeId = locale ? std::string(envLocale) : kDefaultLocale;
        settings.locale = locale ? *locale : icu::Locale::createFromName(kDefaultLocale);
        std::string zoneId = zoneFromEnvironment();
        auto zone = makeZone(zoneId);
        if (!zone) {
            zoneId = kDefaultZone;
            zone = makeZone(zoneId);
        }
        settings.zoneId = zoneId;
        settings.zone = std::move(zone);
    }
};

LocaleState& localeState() {
    // Never destroyed; a process-state reset (a fresh app in tests) goes back to the defaults.
    static LocaleState* s = [] {
        auto* created = new LocaleState;
        ProcessState::addResetHook([] { Locale::resetToDefaults(); });
        return created;
    }();
    return *s;
}

Settings snapshot() {
    LocaleState& s = localeState();
    std::lock_guard lock(s.mutex);
    return s.settings;
}

icu::UnicodeString localeUnicode(std::string_view text) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

std::string utf8(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

UDate toUDate(double seconds) { return seconds * 1000.0; }

std::unique_ptr<icu::Calendar> makeCalendar(const Settings& settings, double seconds) {
    UErrorCode status = U_ZERO_ERROR;
    // createInstance takes ownership of the zone it is given, hence a clone of the shared one.
    std::unique_ptr<icu::Calendar> cal(icu::Calendar::createInstance(settings.zone->clone(), settings.locale, status));
    if (U_FAILURE(status) || !cal) return nullptr;
    cal->setTime(toUDate(seconds), status);
    if (U_FAILURE(status)) return nullptr;
    return cal;
}

std::unique_ptr<icu::SimpleDateFormat> makeFormatter(const Settings& settings, std::string_view pattern) {
    UErrorCode status = U_ZERO_ERROR;
    auto fmt = std::make_unique<icu::SimpleDateFormat>(localeUnicode(pattern), settings.locale, status);
    if (U_FAILURE(status)) return nullptr;
    // Without this the formatter would use ICU's default zone instead of the chosen one.
    fmt->setTimeZone(*settings.zone);
    return fmt;
}

// Quoted text in a pattern is literal, so "h a" counts and "H 'a'" does not. A doubled quote flips
// the flag twice and leaves it as it was.
bool hasDayPeriodField(const icu::UnicodeString& pattern) {
    bool quoted = false;
    for (int32_t i = 0; i < pattern.length(); ++i) {
        char16_t c = pattern.charAt(i);
        if (c == u'\'') quoted = !quoted;
        else if (!quoted && c == u'a') return true;
    }
    return false;
}

}  // namespace

bool Locale::setCurrent(std::string_view localeId) {
    auto locale = makeLocale(localeId);
    if (!locale) return false;
    LocaleState& s = localeState();
    std::lock_guard lock(s.mutex);
    s.settings.locale = *locale;
    s.settings.localeId = std::string(localeId);
    s.settings.twelveHour.reset();
    return true;
}

bool Locale::setTimeZone(std::string_view zoneId) {
    auto zone = makeZone(zoneId);
    if (!zone) return false;
    LocaleState& s = localeState();
    std::lock_guard lock(s.mutex);
    s.settings.zone = std::move(zone);
    s.settings.zoneId = std::string(zoneId);
    return true;
}

void Locale::resetToDefaults() {
    LocaleState& s = localeState();
    std::lock_guard lock(s.mutex);
    s.reset();
}

std::string Locale::current() { return snapshot().localeId; }

std::string Locale::timeZone() { return snapshot().zoneId; }

bool Locale::uses12HourClock() {
    LocaleState& s = localeState();
    icu::Locale locale;
    {
        std::lock_guard lock(s.mutex);
        if (s.settings.twelveHour) return *s.settings.twelveHour;
        locale = s.settings.locale;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::DateTimePatternGenerator> generator(icu::DateTimePatternGenerator::createInstance(locale, status));
    bool twelve = false;
    if (U_SUCCESS(status) && generator) {
        icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"j"), status);
        twelve = U_SUCCESS(status) && hasDayPeriodField(pattern);
    }
    std::lock_guard lock(s.mutex);
    // The locale may have changed while ICU worked without the lock; storing the answer then would
    // give the new locale the old one's clock style.
    if (s.settings.locale == locale) s.settings.twelveHour = twelve;
    return twelve;
}

std::string Locale::format(std::string_view pattern, double secondsSince1970) {
    if (!std::isfinite(secondsSince1970)) return {};
    Settings settings = snapshot();
    auto fmt = makeFormatter(settings, pattern);
    if (!fmt) return {};
    icu::UnicodeString out;
    fmt->format(toUDate(secondsSince1970), out);
    return utf8(out);
}

std::string Locale::format(std::string_view pattern, int64_t secondsSince1970) {
    return format(pattern, static_cast<double>(secondsSince1970));
}

std::optional<double> Locale::parse(std::string_view pattern, std::string_view text, bool inGMT) {
    Settings settings = snapshot();
    if (inGMT) settings.zone.reset(icu::TimeZone::getGMT()->clone());
    auto fmt = makeFormatter(settings, pattern);
    if (!fmt) return std::nullopt;
    // Strict parsing refuses dates such as 30 February instead of rolling them into March.
    fmt->setLenient(false);
    icu::UnicodeString input = localeUnicode(text);
    icu::ParsePosition pos(0);
    UDate date = fmt->parse(input, pos);
    // Both positions count UTF-16 units. Text left over after the pattern, as in "2024-01-05x" for
    // "yyyy-MM-dd", is a failure.
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length()) return std::nullopt;
    return date / 1000.0;
}

DateComponents Locale::components(double secondsSince1970) {
    DateComponents c;
    auto cal = makeCalendar(snapshot(), secondsSince1970);
    if (!cal) return c;
    UErrorCode status = U_ZERO_ERROR;
    c.year = cal->get(UCAL_YEAR, status);
    c.month = cal->get(UCAL_MONTH, status) + 1;
    c.day = cal->get(UCAL_DATE, status);
    c.hour = cal->get(UCAL_HOUR_OF_DAY, status);
    c.minute = cal->get(UCAL_MINUTE, status);
    c.second = cal->get(UCAL_SECOND, status);
    c.weekday = cal->get(UCAL_DAY_OF_WEEK, status);
    return c;
}

int64_t Locale::zoneOffset(double secondsSince1970) {
    Settings settings = snapshot();
    UErrorCode status = U_ZERO_ERROR;
    int32_t raw = 0, dst = 0;
    settings.zone->getOffset(toUDate(secondsSince1970), false, raw, dst, status);
    if (U_FAILURE(status)) return 0;
    // ICU gives milliseconds: 3600000 raw plus 3600000 summer time make 7200 seconds.
    return (static_cast<int64_t>(raw) + dst) / 1000;
}

double Locale::startOfDay(double secondsSince1970) {
    auto cal = makeCalendar(snapshot(), secondsSince1970);
    if (!cal) return secondsSince1970;
    UErrorCode status = U_ZERO_ERROR;
    int year = cal->get(UCAL_EXTENDED_YEAR, status);
    int dayOfYear = cal->get(UCAL_DAY_OF_YEAR, status);
    // The fields must be read before clear() wipes them; year and day of year alone then mean
    // 00:00. In Asia/Shanghai instant 0 is 08:00 on 1 January 1970, so the result is -28800.
    cal->clear();
    cal->set(UCAL_EXTENDED_YEAR, year);
    cal->set(UCAL_DAY_OF_YEAR, dayOfYear);
    // A midnight skipped by a summer-time change resolves to the first valid time after it.
    cal->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    UDate start = cal->getTime(status);
    if (U_FAILURE(status)) return secondsSince1970;
    return start / 1000.0;
}

bool Locale::isSameDay(double a, double b) {
    // One copy serves both instants, so they are compared in the same zone even if the setting
    // changes meanwhile.
    Settings settings = snapshot();
    auto ca = makeCalendar(settings, a);
    auto cb = makeCalendar(settings, b);
    if (!ca || !cb) return false;
    UErrorCode status = U_ZERO_ERROR;
    // The extended year runs on across eras, where UCAL_YEAR would repeat its numbers.
    return ca->get(UCAL_EXTENDED_YEAR, status) == cb->get(UCAL_EXTENDED_YEAR, status) &&
           ca->get(UCAL_DAY_OF_YEAR, status) == cb->get(UCAL_DAY_OF_YEAR, status) && U_SUCCESS(status);
}

double Locale::addingDays(double secondsSince1970, int days) {
    auto cal = makeCalendar(snapshot(), secondsSince1970);
    if (!cal) return secondsSince1970;
    UErrorCode status = U_ZERO_ERROR;
    // Steps the calendar rather than adding 86400 seconds: across a spring change the day has 23
    // hours, and the result is 82800 seconds later at the same clock time.
    cal->add(UCAL_DATE, days, status);
    UDate result = cal->getTime(status);
    if (U_FAILURE(status)) return secondsSince1970;
    return result / 1000.0;
}

}  // namespace fnd
