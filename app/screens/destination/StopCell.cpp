#include "app/screens/destination/StopCell.h"

#include "KTCore/event/EventManager.h"
#include "app/stores/AppEvents.h"

using namespace KTUI;

namespace {

constexpr float kCheckBoxWidth = 40;
constexpr float kRightMargin = 20;

} // namespace

StopCell::StopCell() : m_nameLabel(addLabel()), m_deleteButton(contentView()->add<Button>()) {
    m_nameLabel->setNumberOfLines(2);
    m_deleteButton->setImage(Image::named("checkbox_round_off.png"));
    m_deleteButton->setImage(Image::named("checkbox_round_on.png"), Selected);
    m_deleteButton->onAction(guard([this] { deleteAction(); }));
}

void StopCell::setDestination(Destination* destination) {
    m_destination = destination;
    m_nameLabel->setText(destination->getDisplayName().str());
    m_deleteButton->setSelected(destination->deleteMark);
}

void StopCell::deleteAction() {
    m_destination->deleteMark = !m_destination->deleteMark;
    m_deleteButton->setSelected(m_destination->deleteMark);
    KTCore::EventManager::broadcastEvent(EVENT_ROUTE_STOPS_EDITED);
}

void StopCell::layoutSubviews() {
    StripCell::layoutSubviews();
    const Rect row = contentView()->bounds();
    m_deleteButton->setFrame(row);
    m_deleteButton->setContentInsets({0, 0, 0, row.width - kCheckBoxWidth});
    m_nameLabel->setFrame(row.inset({0, kCheckBoxWidth, 0, kRightMargin}));
}
