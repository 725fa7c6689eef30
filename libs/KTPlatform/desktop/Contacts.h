#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace KTPlatform {

/// A person or a business of the user's address book. Labels are in lower case ("home", "work") or empty.
struct Contact {
    struct Address {
        std::string label;
        std::string street;
        std::string city;
        std::string state;
        std::string postalCode;
        std::string country;
    };

    struct Phone {
        std::string label;
        std::string number;
    };

    std::string firstName;
    std::string lastName;
    std::string organisation;
    std::vector<Address> addresses;
    std::vector<Phone> phones;
};

/// The complete cards of a vCard text, version 3 or 4. What cannot be understood is skipped.
std::vector<Contact> parseVCards(std::string_view text);

/// The cards of every ".vcf" file below the desktop's contact folders, by last name.
std::vector<Contact> readContacts();

} // namespace KTPlatform
