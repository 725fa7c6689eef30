#pragma once

#include "KTCore/xml/XMLParser.h"

#include <span>
#include <vector>

namespace KTNetwork {
class HTTPRequest;
}

namespace KTNav {

/// An XML reader that recognises elements by a table of where they stand, ignoring case.
/// An element that no step names is kUnknown, and its children are looked up as if they stood at the top.
class ElementReader : public KTCore::XMLParser {
public:
    static constexpr int kUnknown = 0;
    /// As a step's name: every child that no earlier step names.
    static constexpr const char* kAnyName = nullptr;

    /// Inside `parent`, an element of this name is an `element`. The first step that fits decides.
    struct Step {
        int parent;
        const char* name;
        int element;
        /// When given, what the element's "type" attribute must be.
        const char* type = nullptr;
    };

    /// Reads the reply of a finished request, without namespace prefixes.
    /// ERROR_HTTP_FAILURE, with nothing read, for a status other than 200; ERROR_XML_PARSE when it is not well formed.
    int readReply(KTNetwork::HTTPRequest* request);
    /// Reads markup that came as the text of an element. False when it is not well formed.
    bool readMarkup(const char* markup, const char* documentName, unsigned char flags);

    /// Whether the last document held any element.
    bool sawElement() const { return m_sawElement; }

protected:
    explicit ElementReader(std::span<const Step> steps) { addSteps(steps); }

    void addSteps(std::span<const Step> steps) { m_steps.insert(m_steps.end(), steps.begin(), steps.end()); }

    /// An element opens. Not called for one that only carries on its parent's kind.
    virtual void onEnter(int /*element*/, const KTCore::Dictionary& /*attributes*/) {}
    virtual void onText(int /*element*/, const char* /*text*/) {}

private:
    int onStartElement(const char* name, const KTCore::Dictionary& attributes, int parent) final;
    bool onContent(int element, const char* text, int length) final;

    std::vector<Step> m_steps;
    bool m_sawElement = false;
};

/// Whether two texts are the same apart from case.
bool sameText(const char* first, const char* second);
/// Whether a text begins with another, apart from case.
bool beginsWith(const char* text, const char* beginning);

} // namespace KTNav
