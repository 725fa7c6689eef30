#pragma once

#include "KTCore/containers/ArrayList.h"
#include "KTCore/math/Fixed.h"
#include "KTCore/object/ObjectRef.h"
#include "KTCore/string/String.h"

namespace KTExtras {

/// One banner that the advertisement server offers. It never changes, so any thread may read it.
class Advertisement : public KTCore::Object {
public:
    /// Where the images lie, below the caches.
    static constexpr const char* kImageFolder = "ads";

    Advertisement(const char* id, const char* link, const char* category, ktFixed weight)
        : m_id(id), m_link(link), m_filename(KTCore::String::formatted("%s/ad_%s.png", kImageFolder, id)),
          m_category(category), m_weight(weight) {}

    const char* getId() const { return m_id.c_str(); }
    /// What a tap opens; empty for a banner without a target.
    const char* getLink() const { return m_link.c_str(); }
    /// The image, below the caches.
    const char* getFilename() const { return m_filename.c_str(); }
    /// The name of the places where it may show; case does not count.
    const char* getCategory() const { return m_category.c_str(); }
    /// Its relative chance of being chosen.
    ktFixed getWeight() const { return m_weight; }

private:
    KTCore::String m_id;
    KTCore::String m_link;
    KTCore::String m_filename;
    KTCore::String m_category;
    ktFixed m_weight;
};

using AdvertisementList = KTCore::ArrayList<KTCore::ObjectRef<Advertisement>, 16>;

} // namespace KTExtras
