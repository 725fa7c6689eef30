#include "app/flow/contacts/ContactPickerViewController.h"

#include "KTUI/ImageView.h"
#include "app/core/Strings.h"
#include "app/flow/contacts/ContactAddress.h"

namespace {

using KTPlatform::Contact;

/// An icon beside one or two lines of text.
class ContactCell : public KTUI::TableCell {
public:
    ContactCell() {
        const KTUI::ViewPtr row = loadLayout("ContactCell").front();
        row->setFrame(contentView()->bounds());
        row->setAutoresizingMask(KTUI::FlexibleSize);
        contentView()->addSubview(row);
    }

    void show(const char* icon, const std::string& text, const std::string& detail) {
        m_icon->setImage(KTUI::Image::icon(icon));
        m_text->setText(text);
        m_detail->setText(detail);
        m_detail->setHidden(detail.empty());
    }

private:
    KTUI::Outlet<KTUI::ImageView> m_icon{this, "icon"};
    KTUI::Outlet<KTUI::Label> m_text{this, "text"};
    KTUI::Outlet<KTUI::Label> m_detail{this, "detail"};
};

std::string joined(std::initializer_list<std::string> parts) {
    std::string text;
    for (const std::string& part : parts) {
        text += text.empty() || part.empty() ? part : ", " + part;
    }
    return text;
}

const char* iconFor(const Contact::Address& address) {
    if (address.label == "home") {
        return "home";
    }
    return address.label == "work" ? "work" : "place";
}

} // namespace

ContactPickerViewController::ContactPickerViewController(std::vector<Contact> contacts)
    : ViewController("ContactPickerView"), m_contacts(std::move(contacts)) {
    bindAction("contactsBackAction", [this] { show(nullptr); });
    bindAction("contactsCancelAction", &ContactPickerViewController::cancelAction);
}

void ContactPickerViewController::viewDidLoad() {
    m_tableView->rowCount = [this] { return rowCount(); };
    m_tableView->cellForRow = [this](int row) { return cellForRow(row); };
    m_tableView->onSelectRow = [this](int row) { select(row); };
    show(nullptr);
}

void ContactPickerViewController::show(const Contact* person) {
    m_person = person;
    m_titleLabel->setText(person ? contactName(*person) : getString("Contacts_Title"));
    m_backButton->setHidden(!person);
    m_emptyLabel->setText(getString(person ? "Contacts_NoAddress" : "Contacts_Empty"));
    m_emptyLabel->setHidden(rowCount() > 0);
    m_tableView->reloadData();
    m_tableView->setContentOffset({});
}

int ContactPickerViewController::rowCount() const {
    return static_cast<int>(m_person ? m_person->addresses.size() : m_contacts.size());
}

std::shared_ptr<KTUI::TableCell> ContactPickerViewController::cellForRow(int row) {
    const auto cell = m_tableView->dequeue<ContactCell>("contact");
    if (!m_person) {
        cell->show("person", contactName(m_contacts[row]), "");
        return cell;
    }
    const Contact::Address& address = m_person->addresses[row];
    const std::string town = joined({address.city, address.state, address.postalCode, address.country});
    if (address.street.empty()) {
        cell->show(iconFor(address), town, "");
    } else {
        cell->show(iconFor(address), address.street, town);
    }
    return cell;
}

void ContactPickerViewController::select(int row) {
    if (!m_person) {
        show(&m_contacts[row]);
    } else if (!std::exchange(m_answered, true)) {
        onPick(contactAddress(*m_person, m_person->addresses[row]));
    }
}

void ContactPickerViewController::cancelAction() {
    if (!std::exchange(m_answered, true)) {
        onCancel();
    }
}
