#pragma once

#include "server/World.h"
#include "server/protocols/dds/Keywords.h"
#include "server/protocols/dds/RecentRoutes.h"

/// The operations of DDS. Each reads one request and writes into its Response element.
namespace Services::Dds {

/// RMAN
void answerRoute(const World& world, RecentRoutes& recent, const KeywordRequest& request, KeywordReply reply);
/// MRVW
void answerStreets(const World& world, const KeywordRequest& request, KeywordReply reply);
/// PNBT
void answerTraffic(const World& world, const RecentRoutes& recent, const KeywordRequest& request, KeywordReply reply);

void answerDetermineRoute(const World& world, RecentRoutes& recent, pugi::xml_node request, pugi::xml_node response);
void answerGeocode(const World& world, pugi::xml_node request, pugi::xml_node response);
void answerReverseGeocode(const World& world, pugi::xml_node request, pugi::xml_node response);

} // namespace Services::Dds
