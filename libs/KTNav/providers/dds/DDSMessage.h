#pragma once

#include "KTCore/containers/ArrayList.h"
#include "KTCore/containers/Dictionary.h"
#include "KTCore/object/Object.h"
#include "KTCore/string/String.h"

namespace KTNav {

/// An exchange with the keyword services of DDS: requests of keyword and value pairs, each with room for its answer.
/// A message belongs to one thread. References to its requests and groups stay valid for as long as it lives.
class DDSMessage : public KTCore::Object {
public:
    /// A keyword and its value.
    class Parameter {
    public:
        Parameter() = default;
        Parameter(const char* keyword, const char* value);

        const char* getKeyword() const { return m_keyword.c_str(); }
        /// Compares the keyword, ignoring case.
        bool is(const char* keyword) const;

        const char* getStringValue() const { return m_value.c_str(); }
        float getFloatValue() const;
        int getInt32Value() const;

    private:
        KTCore::String m_keyword;
        KTCore::String m_value;
    };

    /// Parameters in the order they were added.
    class Group : public KTCore::ArrayList<Parameter, 16> {
    public:
        void addString(const char* keyword, const char* value);
        /// With six decimals.
        void addFloat(const char* keyword, float value);
    };

    using GroupList = KTCore::ArrayList<Group, 16>;

    /// One question to the service named by the query token, and its answer.
    class Request {
    public:
        const char* getQuery() const { return m_query.c_str(); }
        void setQuery(const char* query) { m_query = query; }

        /// The data that the question is about.
        Group& getInputGroup() { return m_input; }
        const Group& getInputGroup() const { return m_input; }
        /// Options. A control without a value asks for that keyword in the output groups.
        Group& getControlGroup() { return m_control; }
        const Group& getControlGroup() const { return m_control; }

        const GroupList& getOutputGroups() const { return m_outputs; }
        Group& addOutputGroup() { return m_outputs.alloc(); }
        KTCore::Dictionary& getStatus() { return m_status; }
        const KTCore::Dictionary& getStatus() const { return m_status; }

    private:
        KTCore::String m_query;
        Group m_input;
        Group m_control;
        KTCore::Dictionary m_status;
        GroupList m_outputs;
    };

    Request& addRequest(const char* query);
    int getRequestCount() const { return m_requests.getCount(); }
    Request& getRequest(int index) { return m_requests[index]; }
    const Request& getRequest(int index) const { return m_requests[index]; }

private:
    KTCore::ArrayList<Request, 16> m_requests;
};

} // namespace KTNav
