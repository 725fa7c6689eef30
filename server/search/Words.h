#pragma once

#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Services {

using Words = std::vector<std::string>;

/// The words of a text in lower case, without accents, apostrophes or other punctuation.
Words plainWords(std::string_view text);

/// Plain words with the usual abbreviations applied, so that "North First Street" and "n. 1st st" come out alike.
Words addressWords(std::string_view text);

/// A house number as the map and people write it alike, for comparing them: "723-B", "723 B" and "723b" are "723b",
/// "226 1/2" and "226½" are "226 1/2", and a range ("12-14") stays one. Lower case, without other punctuation.
std::string houseNumberKey(std::string_view number);

/// The fraction that a house number may end in ("1/2"), as the key of one writes it.
bool isFraction(std::string_view word);

/// What may follow a house's digits to tell it from its neighbour: a single letter ("12b") or, in some countries,
/// "bis" and "ter" ("4bis"); in lower case.
bool isHouseNumberSuffix(std::string_view letters);

/// The fraction ("1/2") of the sign that begins the text ("½"), and the bytes that the sign takes; an empty fraction
/// where the text begins with none.
std::pair<std::string_view, size_t> fractionSignAt(std::string_view text);

/// Address words without the points of the compass that begin them ("N High St"), which people add to a street's
/// name or leave out of it. One that names the street ("E St", "North Ave") stays, and so does a quarter of the city
/// that ends them ("G St NW"), which tells apart streets of one name.
Words withoutDirections(const Words& words);

/// A name's words without the article that begins it ("La Condamine", "The Mall"), which people leave out. A name
/// of the article alone stays as it is.
Words withoutArticle(const Words& words);

/// A name's words as people write them after the article "l'", which plain words join to the first ("Annonciade"
/// typed "l'Annonciade" is "lannonciade"); the words as they are where the first cannot follow it.
Words withElidedArticle(const Words& words);

/// The address words of a name that French begins with "d'" or "l'" ("dostende" of "Avenue d'Ostende"), which plain
/// words join to the elided article or preposition.
Words elidedWords(std::string_view name);

/// The words with each "d" or "l" typed apart from the word that it is elided before ("d Ostende") joined to it,
/// where `isElided` takes the two together as one of the elided words of a name.
Words withElisionsJoined(const Words& words, const std::function<bool(const std::string&)>& isElided);

/// The words as they would be with the "d'" or "l'" that people leave out ("Avenue Ostende" for "Avenue d'Ostende"):
/// for each of the two, the words with it before every word where `isElided` takes the two together. Empty when no
/// word takes either.
std::vector<Words> withElisionsAdded(const Words& words, const std::function<bool(const std::string&)>& isElided);

/// The ways a map may write the numbered route that the address words name, other than the words themselves, one list
/// for each kind of route that they may name: "SR 315", "State Route 315", "OH 315", "Ohio 315" and "Ohio Rt 315" are
/// one road of Ohio, "Interstate 70", "I-70 W" and "I-70 WB" are "I 70", and "Route 315" may be of any kind. A state
/// named in the words counts only if it is among `states`, the codes of the states on the map; a state route named
/// without one may be of any of them. Empty for words that name no route.
std::vector<std::vector<Words>> routeSpellings(const Words& words, const std::set<std::string>& states);

/// In upper case, accented Latin letters included.
std::string capitals(std::string_view text);

/// The two-letter code of a state given by name or code, in address words; empty for anything else.
std::string stateCodeOf(const Words& words);

} // namespace Services
