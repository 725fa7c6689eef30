#include "server/search/Geocoder.h"

#include "server/base/Text.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace Services {
namespace {

constexpr size_t kMostResults = 10;
constexpr size_t kMostWords = 30;
constexpr size_t kPostalCodeDigits = 5;
/// The four digits that may follow a postal code and a dash.
constexpr size_t kPostalCodeSuffixDigits = 4;
constexpr double kHouseReachMetres = 60;
constexpr double kStreetReachMetres = 1500;
constexpr double kCityReachMetres = 30000;
/// A named footpath must be this much nearer than a street to stand for a point.
constexpr double kPathHandicapMetres = 25;
/// "#" of "#4", kept as a word of its own: no street's or place's name has it, since there it only parts words
/// ("County Road #12").
const std::string kUnitSign = "#";
/// The words that name a flat, suite, floor or room of a house, before its number ("Apt 4", "#4").
const std::set<std::string, std::less<>> kUnitWords = {"apt", "apartment", "unit", "suite", "ste",
                                                       "fl",  "floor",     "rm",   "room",  kUnitSign};

/// The words of a street's or a place's name, or of a line where "#" only parts words.
Words wordsOfName(std::string_view name) {
    std::string spelledOut;
    for (const char letter : name) {
        spelledOut += letter == '&' || letter == '@' ? std::string(" and ") : std::string(1, letter);
    }
    return addressWords(spelledOut);
}

/// The house number that begins a typed line, in words that keep what address words would part or lose of it:
/// "723-B" is "723b", a range "7-9" or "7 - 9" is one word "7-9", and "226 1/2" or "226½" is "226" and "1/2"; with
/// where the rest of the line begins. None for a number of only digits and letters, which address words keep.
std::pair<Words, size_t> leadingHouseNumber(std::string_view line) {
    const auto isDigitAt = [&](size_t at) {
        return at < line.size() && std::isdigit(static_cast<unsigned char>(line[at])) != 0;
    };
    const auto isLetterAt = [&](size_t at) {
        return at < line.size() && std::isalpha(static_cast<unsigned char>(line[at])) != 0;
    };
    const auto digitsFrom = [&](size_t at) {
        while (isDigitAt(at)) {
            ++at;
        }
        return at;
    };
    const size_t start = std::min(line.find_first_not_of(' '), line.size());
    size_t end = digitsFrom(start);
    if (end == start) {
        return {};
    }
    Words number = {std::string(line.substr(start, end - start))};
    const size_t digitsEnd = end;
    const bool isDashed = line.substr(end).starts_with('-');
    const size_t rangeEnd = digitsFrom(end + 1);
    // "43215-1234" begins a line that gives only a postal code.
    const bool isPostalCode = end - start == kPostalCodeDigits && rangeEnd - end - 1 == kPostalCodeSuffixDigits;
    // A range typed with spaces about its dash ("12 - 14"), whose last number no letter follows.
    const size_t dash = std::min(line.find_first_not_of(' ', end), line.size());
    const size_t spacedFrom = std::min(line.find_first_not_of(' ', dash + 1), line.size());
    const size_t spacedEnd = dash < line.size() && line[dash] == '-' ? digitsFrom(spacedFrom) : spacedFrom;
    const bool isSpacedRange = spacedFrom > dash + 1 || dash > end;
    const bool isSpacedPostalCode =
        end - start == kPostalCodeDigits && spacedEnd - spacedFrom == kPostalCodeSuffixDigits;
    if (isDashed && rangeEnd > end + 1 && !isPostalCode) {
        end = rangeEnd;
        number.front() = line.substr(start, end - start);
    } else if (isSpacedRange && spacedEnd > spacedFrom && !isLetterAt(spacedEnd) && !isSpacedPostalCode) {
        number.front() += '-' + std::string(line.substr(spacedFrom, spacedEnd - spacedFrom));
        end = spacedEnd;
    } else if (isDashed && isLetterAt(end + 1) && !isLetterAt(end + 2) && !isDigitAt(end + 2)) {
        number.front() += static_cast<char>(std::tolower(static_cast<unsigned char>(line[end + 1])));
        end += 2;
    }
    const size_t next = std::min(line.find_first_not_of(' ', end), line.size());
    const size_t slash = digitsFrom(next);
    const auto [fraction, signBytes] = fractionSignAt(line.substr(next));
    // "13½th Street" is a street's name.
    if (!fraction.empty() && !isLetterAt(next + signBytes) && !isDigitAt(next + signBytes)) {
        number.emplace_back(fraction);
        end = next + signBytes;
    } else if (next > end && slash > next && line.substr(slash).starts_with('/') && isDigitAt(slash + 1) &&
               !isLetterAt(digitsFrom(slash + 1))) {
        end = digitsFrom(slash + 1);
        number.emplace_back(line.substr(next, end - next));
    }
    const bool keepsMore = end != digitsEnd;
    return keepsMore ? std::pair(number, end) : std::pair(Words(), size_t{0});
}

/// The words of a typed line, each "#" among them kept as the sign of a flat.
Words wordsOfLine(std::string_view text) {
    auto [words, rest] = leadingHouseNumber(text);
    const std::string_view line = text.substr(rest);
    for (size_t start = 0, sign = 0; start <= line.size(); start = sign + 1) {
        sign = std::min(line.find(kUnitSign, start), line.size());
        const Words piece = wordsOfName(line.substr(start, sign - start));
        words.insert(words.end(), piece.begin(), piece.end());
        if (sign < line.size()) {
            words.push_back(kUnitSign);
        }
    }
    return words;
}

void append(std::vector<Geocoded>& found, const std::vector<Geocoded>& more) {
    found.insert(found.end(), more.begin(), more.end());
}

void append(std::vector<Geocoded>& found, const std::vector<Address>& more, Match match) {
    for (const Address& address : more) {
        found.push_back({address, match});
    }
}

/// "12", "12b", "4bis" and the range "12-14", but not "12th".
bool isHouseNumber(const std::string& word) {
    const size_t digits = std::min(word.find_first_not_of("0123456789"), word.size());
    const std::string_view rest = std::string_view(word).substr(digits);
    const bool isRange =
        rest.size() > 1 && rest.front() == '-' && rest.find_first_not_of("0123456789", 1) == std::string_view::npos;
    return digits > 0 && (rest.empty() || isRange || isHouseNumberSuffix(rest));
}

/// The house of "12 Main St Apt 4", which a map of houses can place where it cannot place the flat.
std::optional<Words> withoutUnit(const Words& words) {
    constexpr size_t kNumberStreetAndUnit = 4;
    const size_t unitAt = words.size() - 2;
    if (words.size() < kNumberStreetAndUnit || !isHouseNumber(words.front()) || !kUnitWords.contains(words[unitAt])) {
        return std::nullopt;
    }
    return Words(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(unitAt));
}

/// Removes the longest ending that passes the test, and returns it.
Words takeEnding(Words& words, const std::function<bool(const Words&)>& passes) {
    for (auto first = words.begin(); first != words.end(); ++first) {
        if (Words ending(first, words.end()); passes(ending)) {
            words.erase(first, words.end());
            return ending;
        }
    }
    return {};
}

/// How many words a street's name and the name asked for do not share.
size_t unlikenessOf(const Street& street, const Words& asked) {
    const Words name = addressWords(street.name);
    const auto missingFrom = [](const Words& words, const Words& others) {
        return static_cast<size_t>(std::count_if(words.begin(), words.end(), [&](const std::string& word) {
            return std::find(others.begin(), others.end(), word) == others.end();
        }));
    };
    return missingFrom(name, asked) + missingFrom(asked, name);
}

/// A crossing found, and how unlike its streets' names are to those asked for.
struct NamedCrossing {
    Geocoded crossing;
    size_t unlikeness = 0;
};

/// One place is one crossing, however many names its streets have there: the one nearest to what was asked.
void addCrossing(std::vector<NamedCrossing>& found, const NamedCrossing& crossing) {
    const auto same = std::find_if(found.begin(), found.end(), [&](const NamedCrossing& known) {
        return metresBetween(known.crossing.point, crossing.crossing.point) < Streets::kOneCrossingMetres;
    });
    if (same == found.end()) {
        found.push_back(crossing);
    } else if (crossing.unlikeness < same->unlikeness) {
        *same = crossing;
    }
}

/// Files the thing under the words of its name, under them without the article that begins them, and with the
/// article that French joins to them.
template <typename Thing>
void addNamed(std::map<Words, std::vector<const Thing*>>& byName, const std::string& name, const Thing* thing) {
    const Words words = wordsOfName(name);
    byName[words].push_back(thing);
    for (const Words& other : {withoutArticle(words), withElidedArticle(words)}) {
        if (other != words) {
            byName[other].push_back(thing);
        }
    }
}

/// Keeps only the addresses that pass the test, unless none does.
void prefer(std::vector<Geocoded>& addresses, const std::function<bool(const Address&)>& passes) {
    if (std::any_of(addresses.begin(), addresses.end(), passes)) {
        std::erase_if(addresses, std::not_fn(passes));
    }
}

} // namespace

Geocoder::Geocoder(const Map& map, const Localities& localities, const PlaceSearch& places)
    : m_map(map), m_localities(localities), m_streets(map, localities),
      m_houses(BoxIndex::of(map.addresses, [](const Address& address) {
          return address.number.empty() || address.street.empty() ? Box() : Box::around(address.point, 0);
      })) {
    for (const Place* place : places.named()) {
        addNamed(m_placesByName, place->name, place);
    }
    for (const Settlement& settlement : map.settlements) {
        if (settlement.size == Settlement::Size::District) {
            addNamed(m_districtsByName, settlement.name, &settlement);
        }
    }
}

std::vector<Geocoded> Geocoder::find(const AddressQuery& query) const {
    const std::string postalCode = query.postalCode.substr(0, query.postalCode.find('-'));
    const std::vector<Geocoded> found = find(Query{wordsOfLine(query.streetLine), addressWords(query.city),
                                                   stateCodeOf(addressWords(query.state)), postalCode});
    // People type a whole address into the street field, or a city and its state into the city field.
    return found.empty() ? find(join({query.streetLine, query.city, query.state, postalCode}, " ")) : found;
}

std::vector<Geocoded> Geocoder::find(std::string_view text) const {
    for (const Query& reading : readingsOf(wordsOfLine(text))) {
        if (std::vector<Geocoded> found = find(reading); !found.empty()) {
            return found;
        }
    }
    return {};
}

/// A last word may be a state or a city, or just the end of a street's name ("Ct", "Washington"), so each part of the
/// locality is tried both ways.
std::vector<Geocoder::Query> Geocoder::readingsOf(Words words) const {
    if (words.size() > kMostWords) {
        return {};
    }
    takeEnding(words, [](const Words& ending) { return isOneOf(join(ending, " "), {"us", "usa", "united states"}); });
    const Words code = takeEnding(words, [this](const Words& ending) {
        const bool isLikeCode = ending.front().size() == kPostalCodeDigits || m_localities.postalCode(ending.front());
        return ending.size() <= 2 && isLikeCode &&
               std::all_of(ending.begin(), ending.end(), [](const std::string& word) { return toNumber(word); });
    });
    std::vector<Query> readings;
    // "1 Avenue de Monte-Carlo" is a house of the street of that name, though its last words name a quarter of the
    // city too: read so, the line would name only "Avenue de …" there.
    if (namesStreet(words)) {
        readings.push_back({words, {}, {}, code.empty() ? "" : code.front()});
    }
    for (const bool withState : {true, false}) {
        for (const bool withCity : {true, false}) {
            Query reading{words, {}, {}, code.empty() ? "" : code.front()};
            reading.state = stateCodeOf(takeEnding(reading.streetLine, [&](const Words& ending) {
                return withState && m_localities.hasState(stateCodeOf(ending));
            }));
            reading.city = takeEnding(reading.streetLine,
                                      [&](const Words& ending) { return withCity && m_localities.city(ending); });
            readings.push_back(std::move(reading));
        }
    }
    return readings;
}

bool Geocoder::namesStreet(const Words& line) const {
    size_t numberWords = !line.empty() && isHouseNumber(line.front()) ? 1 : 0;
    if (numberWords == 1 && line.size() > 2 && isFraction(line[1])) {
        ++numberWords;
    }
    return line.size() > numberWords &&
           m_streets.isNamed(Words(line.begin() + static_cast<std::ptrdiff_t>(numberWords), line.end()));
}

std::vector<Geocoded> Geocoder::find(const Query& query) const {
    const Address* city = m_localities.city(query.city);
    const Address* postalCode = m_localities.postalCode(query.postalCode);
    const bool namesPlace = !query.city.empty() || !query.postalCode.empty();
    if ((namesPlace && !city && !postalCode) || query.streetLine.size() > kMostWords) {
        return {};
    }
    std::vector<Geocoded> found = findStreetLine(query.streetLine);
    if (query.streetLine.empty() && namesPlace) {
        found.push_back({postalCode ? *postalCode : *city});
    }
    std::erase_if(found, [&](const Address& address) {
        return !query.state.empty() && !address.state.empty() && address.state != query.state;
    });
    prefer(found, [&](const Address& address) { return addressWords(address.city) == query.city; });
    prefer(found, [&](const Address& address) { return address.postalCode == query.postalCode; });
    // A house that the map has is the one meant, rather than a guess at that number on another street whose name
    // shares only some of the words ("24 Avenue Fontvieille" is no house of "Avenue de la Costa"), unless the guess
    // alone lies in the city or postal code asked for.
    const auto isHouse = [](const Geocoded& address) { return address.match == Match::Exact; };
    if (std::any_of(found.begin(), found.end(), isHouse)) {
        std::erase_if(found, [](const Geocoded& address) { return address.match == Match::Interpolated; });
    }
    found.resize(std::min(found.size(), kMostResults));
    return found;
}

std::vector<Geocoded> Geocoder::findStreetLine(const Words& line) const {
    Words words = line;
    std::erase(words, kUnitSign);
    if (words.empty()) {
        return {};
    }
    std::vector<Geocoded> found = findCrossings(words);
    if (found.empty() && words.size() > 1 && isHouseNumber(words.front())) {
        found = findHouse(words);
    }
    // A line that no house answers may name a street by a number and a fraction ("9 1/2 Street NW"), which its name
    // has apart.
    if (found.empty() && line.size() > 2 && isFraction(line[1])) {
        const size_t slash = line[1].find('/');
        Words parted = line;
        parted[1] = line[1].substr(0, slash);
        parted.insert(parted.begin() + 2, line[1].substr(slash + 1));
        return findStreetLine(parted);
    }
    // A place of exactly that name ("Fort McHenry") is meant more surely than the streets that merely have its
    // words ("Fort McHenry Tunnel"), which follow it.
    if (found.empty()) {
        if (!m_streets.isNamed(words)) {
            found = findPlaces(words);
        }
        append(found, findOnStreets("", words));
    }
    // Only a line that names nothing as it stands is read as a house and its unit.
    if (const std::optional<Words> house = found.empty() ? withoutUnit(line) : std::nullopt) {
        found = findStreetLine(*house);
    }
    return found;
}

std::vector<Geocoded> Geocoder::findHouse(const Words& words) const {
    const auto after = [&](size_t count) {
        return Words(words.begin() + static_cast<std::ptrdiff_t>(count), words.end());
    };
    // "226 1/2 Cleveland Ave" is a house of the street that the rest names, and "9 1/2 Street" no house at all.
    if (words.size() > 2 && isFraction(words[1])) {
        return m_streets.isNamed(after(2)) ? findOnStreets(words[0] + ' ' + words[1], after(2))
                                           : std::vector<Geocoded>();
    }
    std::vector<Geocoded> found = findOnStreets(words[0], after(1));
    // "215 B Cleveland Ave" and "4 bis Boulevard des Moulins" are houses 215-B and 4bis where the map has them, though
    // the letter may as well begin the street's name ("1700 M St NW"), which is tried first.
    const auto isHouse = [](const Geocoded& address) { return address.match == Match::Exact; };
    const bool mayBeLettered = words.size() > 2 && isHouseNumberSuffix(words[1]) && toNumber(words[0]) &&
                               std::none_of(found.begin(), found.end(), isHouse) && m_streets.isNamed(after(2));
    if (mayBeLettered) {
        std::vector<Geocoded> lettered = findOnStreets(words[0] + words[1], after(2));
        // Where no street has the letter's word in its name, the street that the rest names is meant, though the map
        // lacks that house.
        if (found.empty() || std::any_of(lettered.begin(), lettered.end(), isHouse)) {
            return lettered;
        }
    }
    return found;
}

std::vector<Geocoded> Geocoder::findCrossings(const Words& words) const {
    // "Broad St & High St" names a short "Broad Street" elsewhere, and means "West Broad Street" where it meets
    // "High Street", so the streets of exactly those names are only the first to be tried.
    const std::vector<Geocoded> found = findCrossings(words, StreetNames::ExactFirst);
    return found.empty() ? findCrossings(words, StreetNames::Alike) : found;
}

std::vector<Geocoded> Geocoder::findCrossings(const Words& words, StreetNames names) const {
    std::vector<NamedCrossing> found;
    std::vector<std::pair<std::vector<const Street*>, std::vector<const Street*>>> unmet;
    for (auto word = words.begin(); word != words.end(); ++word) {
        const Words name(words.begin(), word);
        const Words otherName(word + 1, words.end());
        // Where neither name is a street's own, the streets like them were tried already, though not those like them
        // without the compass point that begins them.
        const auto isTried = [&](const Words& asked) {
            return !m_streets.isNamed(asked) && withoutDirections(asked) == asked;
        };
        const bool isRetried = names == StreetNames::Alike && isTried(name) && isTried(otherName);
        if (!isOneOf(*word, {"and", "at"}) || isRetried) {
            continue;
        }
        const auto streetsNamed = [&](const Words& asked) {
            return names == StreetNames::Alike ? streetsLike(asked) : m_streets.named(asked);
        };
        std::vector<const Street*> streets = streetsNamed(name);
        std::vector<const Street*> others = streetsNamed(otherName);
        // A word as common as "st" names thousands of streets on a large map, so not every pair is tried.
        const std::vector<std::pair<size_t, size_t>> meetings = Streets::meetings(streets, others);
        // So many crossings are kept, and no more: those of the names likest to those asked for are looked at first.
        std::vector<std::pair<size_t, std::pair<size_t, size_t>>> byUnlikeness;
        for (const auto& [street, other] : meetings) {
            byUnlikeness.push_back(
                {unlikenessOf(*streets[street], name) + unlikenessOf(*others[other], otherName), {street, other}});
        }
        std::stable_sort(byUnlikeness.begin(), byUnlikeness.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& [unlikeness, pair] : byUnlikeness) {
            if (found.size() < kMostResults) {
                const auto& [street, other] = pair;
                for (const Address& crossing : m_streets.crossings(*streets[street], *others[other])) {
                    addCrossing(found, {{crossing, Match::Exact}, unlikeness});
                }
            }
        }
        if (meetings.empty()) {
            unmet.emplace_back(std::move(streets), std::move(others));
        }
    }
    // Streets that the map draws apart, or joins through a roundabout, are looked for only where no others meet.
    for (size_t i = 0; i < unmet.size() && found.empty(); ++i) {
        for (const Address& crossing : m_streets.nearCrossings(unmet[i].first, unmet[i].second)) {
            addCrossing(found, {{crossing, Match::Exact}, 0});
        }
    }
    // Streets of the very names asked for ("I-395") come before those that only have their words ("I-395-Alternate").
    std::stable_sort(found.begin(), found.end(),
                     [](const NamedCrossing& a, const NamedCrossing& b) { return a.unlikeness < b.unlikeness; });
    std::vector<Geocoded> crossings;
    for (size_t i = 0; i < found.size() && i < kMostResults; ++i) {
        crossings.push_back(found[i].crossing);
    }
    return crossings;
}

std::vector<const Street*> Geocoder::streetsLike(const Words& name) const {
    std::vector<const Street*> streets = m_streets.alike(name);
    // "W 5th Ave" meets "N High St" where the map names them "Fifth Avenue" and "High Street".
    if (const Words undirected = withoutDirections(name); undirected != name) {
        for (const Street* street : m_streets.alike(undirected)) {
            if (std::find(streets.begin(), streets.end(), street) == streets.end()) {
                streets.push_back(street);
            }
        }
    }
    return streets;
}

std::vector<Geocoded> Geocoder::findOnStreets(const std::string& number, const Words& name) const {
    const std::vector<const Street*> streets = m_streets.named(name);
    std::vector<Geocoded> found;
    for (size_t i = 0; i < streets.size() && !number.empty(); ++i) {
        append(found, m_streets.houses(*streets[i], number));
    }
    if (found.empty()) {
        append(found, housesWithoutDirections(number, name));
        for (const Street* street : streets) {
            append(found, m_streets.middles(*street), number.empty() ? Match::Exact : Match::StreetOnly);
        }
    }
    return found;
}

std::vector<Geocoded> Geocoder::housesWithoutDirections(const std::string& number, const Words& name) const {
    // "350 N High St" is a house of "High Street", where the map gives the compass point only to a short piece of
    // the street far from it: the house itself is meant more surely than the middle of that piece.
    std::vector<Geocoded> found;
    const Words undirected = withoutDirections(name);
    if (number.empty() || undirected == name) {
        return found;
    }
    for (const Street* street : m_streets.named(undirected)) {
        for (const Geocoded& house : m_streets.houses(*street, number)) {
            if (house.match == Match::Exact) {
                found.push_back(house);
            }
        }
    }
    return found;
}

std::vector<Geocoded> Geocoder::findPlaces(const Words& name) const {
    // "Ima" is filed under "lima" too, for "l'Ima", but a place called "Lima" is meant more surely, so the things filed
    // under their own names are looked up first and those filed so only after them.
    const auto lookUp = [&](bool elided) {
        const auto isWanted = [&](const std::string& thing) {
            const Words own = wordsOfName(thing);
            return (own != name && withoutArticle(own) != name) == elided;
        };
        std::vector<Geocoded> found;
        if (const auto named = m_placesByName.find(name); named != m_placesByName.end()) {
            for (const Place* place : named->second) {
                if (isWanted(place->name)) {
                    found.push_back({m_localities.completed(place->address), Match::Exact, place->name});
                }
            }
        }
        // A district that shares its name with a place of it ("Dupont Circle") is that place.
        if (const auto named = m_districtsByName.find(name); named != m_districtsByName.end() && found.empty()) {
            for (const Settlement* district : named->second) {
                if (isWanted(district->name)) {
                    found.push_back({m_localities.completed({.point = district->point}), Match::Exact, district->name});
                }
            }
        }
        return found;
    };
    std::vector<Geocoded> found = lookUp(false);
    append(found, lookUp(true));
    // People also give a name the article that the map leaves out of it ("Le Larvotto").
    if (const Words bare = withoutArticle(name); found.empty() && bare != name) {
        return findPlaces(bare);
    }
    return found;
}

std::optional<Address> Geocoder::nearestStreet(LatLon point) const {
    for (const double reach : {kHouseReachMetres, kStreetReachMetres}) {
        std::optional<Address> street;
        double leastMetres = reach;
        for (const RoadId id : m_map.roadIndex.touching(Box::around(point, reach))) {
            const Road& road = m_map.roads[id];
            const NearestPoint nearest = nearestOn(road.points, point);
            const double metres = nearest.awayMetres + (road.roadClass == RoadClass::Path ? kPathHandicapMetres : 0);
            if (metres < leastMetres && !road.title().empty()) {
                leastMetres = metres;
                street = Address{.street = road.title(), .point = nearest.point};
            }
        }
        if (street) {
            return street;
        }
    }
    return std::nullopt;
}

Address Geocoder::describe(LatLon point) const {
    const std::optional<Address> street = nearestStreet(point);
    std::optional<Address> house;
    double leastMetres = kHouseReachMetres;
    for (const uint32_t index : m_houses.touching(Box::around(point, kHouseReachMetres))) {
        const Address& candidate = m_map.addresses[index];
        const double metres = metresBetween(candidate.point, point);
        // A point on a street belongs to that street, though a house round the corner may be nearer than its own.
        const bool belongs = !street || metres <= metresBetween(street->point, point) ||
                             addressWords(candidate.street) == addressWords(street->street);
        if (belongs && metres < leastMetres) {
            leastMetres = metres;
            house = candidate;
        }
    }
    if (house || street) {
        return m_localities.completed(house ? *house : *street);
    }
    const Address bare{.street = format("%.5f, %.5f", point.lat, point.lon), .point = point};
    const bool isNearMap = !m_map.roadIndex.touching(Box::around(point, kCityReachMetres)).empty();
    return isNearMap ? m_localities.completed(bare) : bare;
}

} // namespace Services
