#include "app/tablet/music/MediaPickerController.h"

MediaPickerController::MediaPickerController(std::vector<Playlist> playlists)
    : ViewController("MediaPickerView"), m_playlists(std::move(playlists)) {
    bindAction("cancelAction", [this] { onCancel(); });
}

void MediaPickerController::viewDidLoad() {
    m_tableView->rowCount = [this] { return static_cast<int>(m_playlists.size()); };
    m_tableView->cellForRow = [this](int row) {
        auto cell = m_tableView->dequeue("playlist");
        cell->textLabel()->setText(m_playlists[row].name);
        return cell;
    };
    m_tableView->onSelectRow = [this](int row) { onPick(m_playlists[row]); };
    m_emptyLabel->setHidden(!m_playlists.empty());
}
