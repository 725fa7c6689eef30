#include "KTUI/internal/LayoutFile.h"

#include "KTUI/Application.h"
#include "KTUI/Control.h"
#include "KTUI/Resources.h"
#include "KTUI/internal/QtBridge.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>

#include <map>
#include <optional>

namespace KTUI {

namespace {

using Styles = std::map<std::string, const LayoutElement*>;

/// Styles that name each other in a ring stop here.
constexpr int kDeepestStyle = 16;

bool takePrefix(LayoutAttribute& attribute, const QString& prefix) {
    static const std::map<QString, unsigned> states{
        {"highlighted", Highlighted}, {"selected", Selected}, {"disabled", Disabled}};
    if (prefix == "portrait" || prefix == "landscape") {
        attribute.orientation =
            prefix == "portrait" ? LayoutAttribute::Only::Portrait : LayoutAttribute::Only::Landscape;
    } else if (prefix == "phone" || prefix == "tablet") {
        attribute.edition = prefix == "phone" ? LayoutAttribute::Edition::Phone : LayoutAttribute::Edition::Tablet;
    } else if (states.contains(prefix)) {
        attribute.state |= states.at(prefix);
    } else {
        return false;
    }
    return true;
}

LayoutAttribute readAttribute(const QXmlStreamAttribute& source, const std::string& place) {
    LayoutAttribute attribute{{}, source.value().toString().toStdString(), place};
    QStringList parts = source.name().toString().split('.');
    while (parts.size() > 1 && takePrefix(attribute, parts.front())) {
        parts.removeFirst();
    }
    attribute.name = parts.join('.').toStdString();
    return attribute;
}

/// `line` is where the start tag began; the reader only knows where it ended.
LayoutElement readElement(QXmlStreamReader& reader, const std::string& fileName, qint64 line) {
    LayoutElement element{reader.name().toString().toStdString(), fileName + ':' + std::to_string(line), {}, {}};
    for (const QXmlStreamAttribute& attribute : reader.attributes()) {
        element.attributes.push_back(readAttribute(attribute, element.place));
    }
    const auto specificity = [](const LayoutAttribute& attribute) {
        return std::pair(attribute.orientation != LayoutAttribute::Only::Always,
                         attribute.edition != LayoutAttribute::Edition::Both);
    };
    std::stable_sort(element.attributes.begin(), element.attributes.end(),
                     [&](const auto& one, const auto& other) { return specificity(one) < specificity(other); });
    while (!reader.atEnd()) {
        const qint64 nextLine = reader.lineNumber();
        if (reader.readNext() == QXmlStreamReader::EndElement) {
            break;
        }
        if (reader.isStartElement()) {
            element.children.push_back(readElement(reader, fileName, nextLine));
        }
    }
    return element;
}

std::optional<LayoutElement> parse(const std::string& path) {
    const std::string fileName = path.substr(path.rfind('/') + 1);
    QFile file(toQt(path));
    file.open(QIODevice::ReadOnly);
    QXmlStreamReader reader(file.readAll());
    reader.readNextStartElement();
    LayoutElement root = readElement(reader, fileName, reader.lineNumber());
    if (reader.hasError()) {
        reportFault(fileName + ':' + std::to_string(reader.lineNumber()) + ": " + reader.errorString().toStdString());
        return std::nullopt;
    }
    return root;
}

void collectStyles(const LayoutElement* file, Styles& styles) {
    if (!file) {
        return;
    }
    for (const LayoutElement& element : file->children) {
        if (element.kind == "style" && !styles.emplace(element.attribute("name"), &element).second) {
            reportFault(element.place + ": a second style \"" + element.attribute("name") + '"');
        }
    }
}

const Styles& sharedStyles() {
    static std::map<std::string, Styles> byFolder;
    const std::string folder = findResource("layouts/styles");
    const auto [entry, isNew] = byFolder.try_emplace(folder);
    if (isNew && !folder.empty()) {
        // Matched by hand: a name filter is a regular expression, whose first use on a thread waits for any library
        // that another thread is loading meanwhile, as the first screen's are.
        for (const QFileInfo& file : QDir(toQt(folder)).entryInfoList(QDir::Files, QDir::Name)) {
            if (file.fileName().endsWith(QStringLiteral(".xml"), Qt::CaseInsensitive)) {
                collectStyles(readLayoutFile(file.filePath().toStdString()), entry->second);
            }
        }
    }
    return entry->second;
}

const LayoutElement* findStyle(const std::string& name, const LayoutElement* file) {
    for (size_t index = 0; file && index < file->children.size(); ++index) {
        const LayoutElement& element = file->children[index];
        if (element.kind == "style" && element.attribute("name") == name) {
            return &element;
        }
    }
    const Styles& shared = sharedStyles();
    return shared.contains(name) ? shared.at(name) : nullptr;
}

bool suitsEdition(const LayoutAttribute& attribute) {
    return attribute.edition !=
           (Application::isTablet() ? LayoutAttribute::Edition::Phone : LayoutAttribute::Edition::Tablet);
}

void expand(const LayoutAttributes& attributes, const LayoutElement* file, int depth, LayoutAttributes& result) {
    for (const LayoutAttribute& attribute : attributes) {
        if (attribute.name != "style" || !suitsEdition(attribute)) {
            continue;
        }
        for (const QString& name : toQt(attribute.value).split(' ', Qt::SkipEmptyParts)) {
            const LayoutElement* style = findStyle(name.toStdString(), file);
            if (style && depth < kDeepestStyle && attribute.orientation == LayoutAttribute::Only::Always) {
                expand(style->attributes, file, depth + 1, result);
            } else {
                reportFault(attribute.place + (style ? ": cannot apply style \"" : ": no style \"") +
                            name.toStdString() + '"');
            }
        }
    }
    std::copy_if(attributes.begin(), attributes.end(), std::back_inserter(result), [depth](const auto& attribute) {
        return attribute.name != "style" && (depth == 0 || attribute.name != "name") && suitsEdition(attribute);
    });
}

} // namespace

std::string LayoutElement::attribute(const std::string& name) const {
    const auto found = std::find_if(attributes.rbegin(), attributes.rend(), [&](const LayoutAttribute& attribute) {
        return attribute.name == name && suitsEdition(attribute);
    });
    return found != attributes.rend() ? found->value : std::string();
}

const LayoutElement* readLayoutFile(const std::string& path) {
    static std::map<std::string, LayoutElement> files;
    if (!files.contains(path)) {
        std::optional<LayoutElement> root = parse(path);
        if (!root) {
            return nullptr;
        }
        files.emplace(path, std::move(*root));
    }
    return &files.at(path);
}

LayoutAttributes withStyles(const LayoutAttributes& attributes, const LayoutElement* file) {
    LayoutAttributes result;
    expand(attributes, file, 0, result);
    return result;
}

} // namespace KTUI
