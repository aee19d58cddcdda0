#include "windows/city_atlas.h"

#include "atlas/geonames_places.h"

#include <clocale>
#include <locale.h>

namespace sarvelo::settings {

namespace {

// The city database translates its names through the messages locale of
// the calling thread (Qt has set the process's from the environment). This
// thread reads it under the "C" messages locale, which gives the English
// names, and goes back to its own locale afterwards.
class EnglishMessages {
public:
    EnglishMessages()
    {
        m_copy = duplocale(LC_GLOBAL_LOCALE);
        if (m_copy == locale_t(0))
            return;
        m_english = newlocale(LC_MESSAGES_MASK, "C", m_copy);
        if (m_english == locale_t(0)) {
            freelocale(m_copy);
            return;
        }
        m_copy = locale_t(0); // now part of m_english
        m_previous = uselocale(m_english);
    }
    ~EnglishMessages()
    {
        if (m_english == locale_t(0))
            return;
        uselocale(m_previous);
        freelocale(m_english);
    }
    EnglishMessages(const EnglishMessages&) = delete;
    EnglishMessages& operator=(const EnglishMessages&) = delete;

private:
    locale_t m_copy = locale_t(0);
    locale_t m_english = locale_t(0);
    locale_t m_previous = locale_t(0);
};

atlas::Atlas EnglishCityAtlas()
{
    const EnglishMessages english;
    return atlas::GeonamesAtlas();
}

} // namespace

const atlas::Atlas& CityAtlas()
{
    static const atlas::Atlas cities = EnglishCityAtlas();
    return cities;
}

} // namespace sarvelo::settings
