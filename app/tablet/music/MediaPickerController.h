#pragma once

#include "KTPlatform/desktop/MusicPlayer.h"
#include "KTUI/Outlet.h"
#include "KTUI/TableView.h"
#include "KTUI/ViewController.h"

/// A list of the player's playlists to choose from, sized for a popover. Without any it says where to start music.
class MediaPickerController : public KTUI::ViewController {
public:
    using Playlist = KTPlatform::MusicPlayer::Playlist;

    explicit MediaPickerController(std::vector<Playlist> playlists);

    KTUI::Callback<void(const Playlist& playlist)> onPick;
    KTUI::Callback<void()> onCancel;

protected:
    void viewDidLoad() override;

private:
    KTUI::Outlet<KTUI::TableView> m_tableView{this, "playlistTable"};
    KTUI::Outlet<KTUI::View> m_emptyLabel{this, "noPlaylistsLabel"};
    std::vector<Playlist> m_playlists;
};
