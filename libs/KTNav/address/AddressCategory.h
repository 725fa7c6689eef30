#pragma once

#include "KTCore/containers/ArrayList.h"
#include "KTCore/object/Object.h"
#include "KTCore/object/ObjectRef.h"
#include "KTCore/string/String.h"

namespace KTNav {

/// A kind of place that the search provider knows. One category may be listed under several others.
class AddressCategory : public KTCore::Object {
public:
    using List = KTCore::ArrayList<KTCore::ObjectRef<AddressCategory>>;

    const char* getId() const { return m_id.c_str(); }
    const char* getTitle() const { return m_title.c_str(); }
    /// What the provider needs to search in this category.
    const char* getMetaData() const { return m_metaData.c_str(); }
    const char* getSortMethod() const { return m_sortMethod.c_str(); }
    /// Whether a search in it needs text typed by the user.
    bool isUserStringReq() const { return m_userStringRequired; }
    /// Whether it is searched at the provider's alternative address.
    bool useAltURL() const { return m_useAltURL; }
    /// In the order of the category file; empty for a leaf.
    const List& getSubCategories() const { return m_subCategories; }
    List& getSubCategories() { return m_subCategories; }

    void setId(const char* id) { m_id = id; }
    void setTitle(const char* title) { m_title = title; }
    void setMetaData(const char* metaData) { m_metaData = metaData; }
    void setSortMethod(const char* sortMethod) { m_sortMethod = sortMethod; }
    void setUserStringReq(bool required) { m_userStringRequired = required; }
    void setUseAltURL(bool useAltURL) { m_useAltURL = useAltURL; }

private:
    KTCore::String m_id;
    KTCore::String m_title;
    KTCore::String m_metaData;
    KTCore::String m_sortMethod;
    bool m_userStringRequired = false;
    bool m_useAltURL = false;
    List m_subCategories;
};

} // namespace KTNav
