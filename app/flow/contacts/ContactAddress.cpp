#include "app/flow/contacts/ContactAddress.h"

#include "app/core/Strings.h"

namespace {

using KTPlatform::Contact;

std::string phoneNumberFor(const Contact& contact, const std::string& label) {
    std::string number = contact.phones.empty() ? "" : contact.phones.front().number;
    for (const Contact::Phone& phone : contact.phones) {
        if (!label.empty() && phone.label == label) {
            number = phone.number;
        }
    }
    return number;
}

} // namespace

std::string contactName(const Contact& contact) {
    if (!contact.firstName.empty() && !contact.lastName.empty()) {
        return contact.firstName + ' ' + contact.lastName;
    }
    for (const std::string* name : {&contact.firstName, &contact.lastName, &contact.organisation}) {
        if (!name->empty()) {
            return *name;
        }
    }
    return getString("UnnamedContact");
}

KTCore::ObjectRef<KTNav::Address> contactAddress(const Contact& contact, const Contact::Address& chosen) {
    auto address = KTCore::makeRef<KTNav::Address>();
    address->setName(contactName(contact).c_str());
    address->setStreet(chosen.street.c_str());
    address->setCity(chosen.city.c_str());
    address->setState(chosen.state.c_str());
    address->setCountry(chosen.country.c_str());
    address->setPostalCode(chosen.postalCode.c_str());
    address->setPhoneNumber(phoneNumberFor(contact, chosen.label).c_str());
    return address;
}
