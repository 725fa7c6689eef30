#include "KTPlatform/desktop/Contacts.h"

#include "KTPlatform/desktop/Desktop.h"

#include <algorithm>
#include <optional>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace KTPlatform {
namespace {

/// The parts of a value between its unescaped semicolons.
class Fields {
public:
    explicit Fields(const QString& value) {
        bool isEscaped = false;
        for (const QChar character : value) {
            if (isEscaped) {
                m_fields.back() += character.toLower() == 'n' ? QChar(' ') : character;
            } else if (character == ';') {
                m_fields.emplace_back();
            } else if (character != '\\') {
                m_fields.back() += character;
            }
            isEscaped = !isEscaped && character == '\\';
        }
    }

    std::string operator[](int index) const { return m_fields.value(index).trimmed().toStdString(); }

private:
    QStringList m_fields{QString()};
};

std::string label(const QString& parameters) {
    static const QRegularExpression known(R"(\b(home|work|cell)\b)");
    return known.match(parameters.toLower()).captured().toStdString();
}

void readProperty(const QString& name, const QString& parameters, const Fields& fields, Contact& contact) {
    enum NameField { LastName, FirstName };
    enum AddressField { Street = 2, City, State, PostalCode, Country };

    if (name == "N" && !(fields[LastName] + fields[FirstName]).empty()) {
        contact.lastName = fields[LastName];
        contact.firstName = fields[FirstName];
    } else if (name == "FN" && (contact.lastName + contact.firstName).empty()) {
        contact.firstName = fields[0];
    } else if (name == "ORG") {
        contact.organisation = fields[0];
    } else if (name == "ADR") {
        contact.addresses.push_back(
            {label(parameters), fields[Street], fields[City], fields[State], fields[PostalCode], fields[Country]});
    } else if (name == "TEL") {
        contact.phones.push_back({label(parameters), QString::fromStdString(fields[0]).remove("tel:").toStdString()});
    }
}

QString sortKey(const Contact& contact) {
    return QString::fromStdString(contact.lastName + contact.firstName + contact.organisation).toLower();
}

} // namespace

std::vector<Contact> parseVCards(std::string_view text) {
    static const QRegularExpression fold(R"(\r?\n[ \t])");
    static const QRegularExpression property(R"re(^(?:[\w-]+\.)?([\w-]+)((?:"[^"]*"|[^:"])*):(.*?)\r?$)re");
    enum Group { Name = 1, Parameters, Value };

    std::vector<Contact> contacts;
    std::optional<Contact> card;
    for (const QString& line : QString::fromUtf8(text.data(), qsizetype(text.size())).remove(fold).split('\n')) {
        const QRegularExpressionMatch match = property.match(line);
        const QString name = match.captured(Name).toUpper();
        if (name == "BEGIN") {
            card.emplace();
        } else if (card && name == "END") {
            contacts.push_back(*std::exchange(card, std::nullopt));
        } else if (card) {
            readProperty(name, match.captured(Parameters), Fields(match.captured(Value)), *card);
        }
    }
    return contacts;
}

std::vector<Contact> readContacts() {
    std::vector<Contact> contacts;
    for (const std::string& folder : Desktop::current().contactFolders()) {
        QDirIterator files(QString::fromStdString(folder), {"*.vcf"}, QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly)) {
                const std::vector<Contact> cards = parseVCards(file.readAll().toStdString());
                contacts.insert(contacts.end(), cards.begin(), cards.end());
            }
        }
    }
    std::stable_sort(contacts.begin(), contacts.end(),
                     [](const Contact& first, const Contact& second) { return sortKey(first) < sortKey(second); });
    return contacts;
}

} // namespace KTPlatform
