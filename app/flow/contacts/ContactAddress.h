#pragma once

#include "KTCore/object/ObjectRef.h"
#include "KTNav/address/Address.h"
#include "KTPlatform/desktop/Contacts.h"

/// The person's names, else the organisation's, else a word for a contact that has none.
std::string contactName(const KTPlatform::Contact& contact);

/// One of a contact's addresses, with the contact's name and the telephone number that belongs to that address, or
/// else the first.
KTCore::ObjectRef<KTNav::Address> contactAddress(const KTPlatform::Contact& contact,
                                                 const KTPlatform::Contact::Address& chosen);
