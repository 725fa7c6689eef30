#pragma once

#include "server/base/Geo.h"

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace Testing {

/// A map file made from a picture in which each letter is a node. A column is 20 m wide and a row 40 m high.
class DrawnMap {
public:
    /// `what` is a node's letter, a way's letters, or the ways of a restriction: "ab b bc", "ab bc cd".
    /// `tags` is "key=value,key=value". A way without a highway, natural, boundary, place or leisure tag is a
    /// residential street. Tags that start "type=multipolygon" make `what` the ways of one, its outer ones, then after
    /// a "/" its inner ones: "abca defd / ghig"; those that no other item draws are untagged.
    struct Item {
        std::string what;
        std::string tags = {};
    };

    /// The picture starts at the origin, and may run on across the date line.
    DrawnMap(const std::string& picture, const std::vector<Item>& items, Services::LatLon origin = {});
    ~DrawnMap();
    DrawnMap(const DrawnMap&) = delete;
    DrawnMap& operator=(const DrawnMap&) = delete;

    const std::filesystem::path& file() const { return m_file; }
    Services::LatLon operator[](char letter) const { return m_points.at(letter); }
    /// The letters that a line passes, in order.
    std::string lettersAlong(Services::LineView line) const;

private:
    std::map<char, Services::LatLon> m_points;
    std::filesystem::path m_file;
};

} // namespace Testing
