#pragma once

#include "KTNav/route/Street.h"
#include "KTUI/Label.h"

#include <vector>

/// The street that the user is on: the shields of its route numbers, then its name. It follows the position by
/// itself, keeps its height and chooses its width.
class StreetView : public KTUI::View {
public:
    explicit StreetView(const KTUI::Rect& frame = {});

    /// Shows a street until the next one is announced; null shows nothing.
    void setStreet(const KTNav::Street* street);
    void setUseNightAssets(bool night);
    /// The name shrinks, and is then cut, to keep within it.
    void setMaxWidth(float width);

    bool hasText() const { return !m_name->text().empty(); }
    int shieldCount() const { return static_cast<int>(m_numbers.size()); }

    /// Also sets the width.
    void layoutSubviews() override;
    void onEvent(int event, long param1, long param2) override;

private:
    void rebuildShields();

    std::vector<KTNav::Street::Name> m_numbers;
    std::vector<KTUI::ViewPtr> m_shields;
    std::shared_ptr<KTUI::Label> m_name;
    float m_maxWidth = KTUI::kUnlimited;
    bool m_isNight = false;
};
