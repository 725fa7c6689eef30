#include "KTNav/streets/Client.h"

#include "KTCore/system/MainThread.h"
#include "KTCore/task/TaskQueue.h"
#include "KTNav/Factories.h"
#include "KTNav/KTNav.h"
#include "KTNav/streets/TileGrid.h"
#include "KTNav/streets/TileRequest.h"
#include "KTNav/streets/View.h"
#include "KTNav/tiles/TaskMatch.h"
#include "KTNav/tiles/TileRules.h"

#include <algorithm>
#include <bit>
#include <map>
#include <utility>

namespace KTNav::RMD {

using KTCore::ObjectRef;
using KTCore::Vector2i;

namespace {

using RequestMatch = TaskMatch<TileRequest>;

/// Holds no references: a client leaves it when its last view goes.
std::map<Context::Type, Client*> g_clients;

std::uint64_t tileHashId(const Vector2i& coordinates) {
    return std::bit_cast<std::uint64_t>(coordinates);
}

} // namespace

Client* Client::shared(Context::Type type) {
    if (const auto existing = g_clients.find(type); existing != g_clients.end()) {
        return ObjectRef<Client>(existing->second).detach();
    }
    const auto context = KTCore::adoptRef(RMDClientContext_alloc(type));
    if (!context) {
        return nullptr;
    }
    context->setType(type);
    return context->initialize(getConfig()) == KTCore::ERROR_NONE ? new Client(context) : nullptr;
}

Client::Client(ObjectRef<ClientContext> context) : m_context(std::move(context)) {
    g_clients[getContextType()] = this;
}

Client::~Client() {
    getTaskQueue()->cancel(KTCore::TaskFilter(this), true);
    g_clients.erase(getContextType());
    m_context->shutdown();
}

KTCore::String Client::buildCacheFilename(const Vector2i& coordinates) const {
    return KTCore::String::formatted("rmd_%s_X%d_Y%d.rmt", Context::typeToString(getContextType()), coordinates.x,
                                     coordinates.y);
}

void Client::linkView(View* view) {
    const auto lock = guard();
    m_views.push_back(view);
}

void Client::unlinkView(View* view) {
    const auto lock = guard();
    std::erase(m_views, view);
    purgeTiles();
}

void Client::onRangeChanged() {
    purgeTiles();
    // The task queue belongs to the main thread. The client may have gone by the time the call arrives there.
    KTCore::executeCallbackOnMainThread([type = getContextType()] {
        if (const auto entry = g_clients.find(type); entry != g_clients.end()) {
            ObjectRef<Client>(entry->second)->updateRequests();
        }
    });
}

void Client::purgeTiles() {
    const auto lock = guard();
    std::erase_if(m_tiles, [this](const auto& entry) {
        if (isWanted(entry.second->getCoordinates())) {
            return false;
        }
        entry.second->unlinkNeighbours();
        return true;
    });
}

void Client::updateRequests() {
    purgeRequests();
    const auto lock = guard();
    for (const View* view : m_views) {
        for (const Vector2i& missing : view->missingTiles()) {
            requestTile(missing.x, missing.y, view->priorityOf(missing));
        }
    }
}

Tile* Client::findTile(const Vector2i& coordinates) const {
    const auto lock = guard();
    const auto entry = m_tiles.find(tileHashId(coordinates));
    return entry != m_tiles.end() ? entry->second.get() : nullptr;
}

std::vector<ObjectRef<View>> Client::viewsCovering(const Vector2i& coordinates) const {
    const auto lock = guard();
    std::vector<ObjectRef<View>> views;
    std::copy_if(m_views.begin(), m_views.end(), std::back_inserter(views),
                 [&](const View* view) { return view->covers(coordinates); });
    return views;
}

bool Client::isWanted(const Vector2i& coordinates) const {
    const auto lock = guard();
    return std::any_of(m_views.begin(), m_views.end(), [&](const View* view) { return view->covers(coordinates); });
}

int Client::requestTile(int x, int y, int priority) {
    const Vector2i coordinates(x, y);
    if (TileRequest* pending = nullptr; isRequestPending(coordinates, &pending)) {
        pending->setPriority(std::max(priority, pending->getPriority()));
        return KTCore::ERROR_NONE;
    }
    const auto request = KTCore::makeRef<TileRequest>(m_context, coordinates, buildCacheFilename(coordinates));
    request->setPriority(priority);
    request->setDelegate({this, &Client::onTileRequestComplete});
    return getTaskQueue()->enqueueLast(request);
}

bool Client::isRequestPending(const Vector2i& coordinates, TileRequest** request) {
    KTCore::Task* found = getTaskQueue()->find(RequestMatch(
        this, [&](const TileRequest& other) { return other.getCoordinates() == coordinates && !other.isCancelled(); }));
    if (request) {
        *request = static_cast<TileRequest*>(found);
    }
    return found != nullptr;
}

void Client::purgeRequests() {
    const auto isUnwanted = [this](const TileRequest& request) {
        return !request.isCancelled() && !isWanted(request.getCoordinates());
    };
    getTaskQueue()->cancel(RequestMatch(this, isUnwanted), false);
}

void Client::beginSequence() {
    m_mutex.lock();
    for (const auto& [id, tile] : m_tiles) {
        tile->clearState();
    }
}

void Client::endSequence() {
    m_mutex.unlock();
}

bool Client::addTile(const ObjectRef<Tile>& tile) {
    const auto lock = guard();
    const Vector2i& coordinates = tile->getCoordinates();
    if (!isWanted(coordinates) || !m_tiles.try_emplace(tileHashId(coordinates), tile).second) {
        return false;
    }
    for (const StitchEdge edge : kStitchEdges) {
        const Vector2i beside(wrapTileX(coordinates.x + kNeighbourColumnStep[edge]),
                              coordinates.y + kNeighbourRowStep[edge]);
        if (Tile* neighbour = findTile(beside)) {
            tile->linkNeighbour(edge, *neighbour);
        }
    }
    return true;
}

void Client::onTileRequestComplete(KTCore::TaskQueue* queue, KTCore::Task* task) {
    auto& request = static_cast<TileRequest&>(*task);
    if (request.getError() == KTCore::ERROR_NONE && !addTile(request.takeTile())) {
        return;
    }
    // These references also keep the client alive while the views' owners are told.
    const std::vector<ObjectRef<View>> views = viewsCovering(request.getCoordinates());
    if (views.empty()) {
        return;
    }
    if (request.getError() == KTCore::ERROR_NONE) {
        for (const ObjectRef<View>& view : views) {
            view->onTileLoaded();
        }
    } else if (request.getError() == KTCore::ERROR_CANCELLED) {
        views.front()->onTileCancelled();
    } else {
        request.setDelay(kTileRetryDelayMs);
        queue->enqueueLast(task);
    }
}

} // namespace KTNav::RMD
