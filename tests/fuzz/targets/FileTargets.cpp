#include "KTAudio/Sound.h"
#include "KTAudio/speech/TTSTranslator.h"
#include "KTCore/Errors.h"
#include "KTCore/asset/AssetManager.h"
#include "KTCore/asset/StringTableSQLite3.h"
#include "KTCore/asset/StringTableXML.h"
#include "KTCore/config/Config.h"
#include "KTCore/file/FileCache.h"
#include "KTCore/image/Image.h"
#include "KTCore/stream/MemoryStream.h"
#include "KTCore/string/Convert.h"
#include "KTCore/xml/XMLParser.h"
#include "KTNetwork/BodyDecoder.h"
#include "KTPlatform/ImageCodec.h"
#include "KTPlatform/audio/SoundFile.h"
#include "KTPlatform/position/NmeaDecoder.h"
#include "KTRender3D/resources/Mesh.h"
#include "tests/fuzz/targets/Target.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

namespace Fuzz {
namespace {

using namespace KTCore;

/// Puts every text of a document through the conversions that readers apply.
class ConvertingParser : public XMLParser {
    bool onContent(int, const char* text, int length) override {
        EXPECT_LE(std::strlen(text), static_cast<size_t>(length));
        String value = text;
        return transformAttributeValue("", value);
    }

    bool transformAttributeValue(const char*, String& value) override {
        Convert::toFloat(value.c_str());
        Convert::toFixed(value.c_str());
        Convert::toBool(value.c_str());
        Convert::toColor(value.c_str());
        Convert::stringToVersion(value.c_str());
        Convert::stringToSeconds(value.c_str());
        value.trim();
        value.capitalize(0, -1);
        value.lowercase();
        value.encodeURL();
        return true;
    }
};

void readXML(Bytes bytes) {
    for (const int flags : {0, XMLParser::StripNamespaces | XMLParser::KeepWhitespace | XMLParser::Validate}) {
        MemoryStream stream(bytes);
        ConvertingParser().parse(&stream, "", flags);
    }
}

void readConfig(Bytes bytes) {
    MemoryStream stream(bytes);
    const auto config = adoptRef(Config::create(&stream));
    if (!config) {
        return;
    }
    for (const auto save : {&Config::saveXML, &Config::saveINI}) {
        MemoryStream saved;
        if ((config.get()->*save)(&saved) == ERROR_NONE && saved.getSize() > 0) {
            saved.seekBegin(0);
            EXPECT_TRUE(adoptRef(Config::create(&saved))) << "Saved, but unreadable: " << saved.view();
        }
    }
}

constexpr std::array kArguments{"Main Street", "{0}"};

template <class Table>
void readStringTable(Bytes bytes) {
    const auto table = makeRef<Table>();
    if (table->load(makeRef<MemoryStream>(bytes), 0)) {
        for (const char* id : {"a", "b", "c"}) {
            table->getString(id, kArguments.size(), kArguments.data());
        }
    }
}

void expandTemplate(Bytes bytes) {
    StringTable::argumentToString(StringTable::find("app_enUS"), std::string(bytes).c_str(), kArguments.size(),
                                  kArguments.data());
}

void readStreetNameRules(Bytes bytes) {
    MemoryStream stream(bytes);
    KTAudio::TTSTranslator translator;
    translator.initialize(&stream);
    for (const char* name : {"N Main St", "St Paul St SW", "I-80 W / US-101", "Cañada Rd"}) {
        translator.translate(name);
    }
}

/// The bytes stand for an entry and for the cache's saved counters.
void readCacheFiles(Bytes bytes) {
    constexpr int kLimitBytes = 1 << 20;
    File::createDirectory(File::Root::Caches, "fuzzed");
    for (const char* path : {"fuzzed/entry", "fuzzed/.cache"}) {
        File file;
        ASSERT_EQ(file.openWrite(File::Root::Caches, path), ERROR_NONE);
        file.writeBytes(bytes);
    }
    FileCache cache;
    cache.open(File::Root::Caches, "fuzzed", kLimitBytes);
    if (Stream* payload = nullptr; cache.openFileRead("entry", &payload) == ERROR_NONE) {
        EXPECT_TRUE(bytes.ends_with(adoptRef(payload)->readToEnd()));
    }
    cache.removeFile("entry");
}

void readImage(Bytes bytes) {
    constexpr int kSide = 8;
    const std::optional<KTPlatform::ImageCodec::Size> measured = KTPlatform::ImageCodec::measure(bytes);
    MemoryStream stream(bytes);
    if (const auto image = adoptRef(Image::create(&stream))) {
        // A picture that decodes is as large as its header said.
        if (measured) {
            EXPECT_EQ(measured->width, image->getWidth());
            EXPECT_EQ(measured->height, image->getHeight());
        }
        image->getPixel(image->getWidth() - 1, image->getHeight() - 1);
        adoptRef(Image::create(image, Image::R5G6B5, kSide, kSide));
    }
}

void readSound(Bytes bytes) {
    if (const auto sound = adoptRef(KTAudio::Sound::create(makeRef<MemoryStream>(bytes)))) {
        std::array<int16_t, 1024> samples{};
        EXPECT_GE(sound->getDuration(), 0);
        sound->getContext()->read(0, samples);
    }
}

void readMesh(Bytes bytes) {
    using KTRender3D::Mesh;
    AssetManager noMaterials;
    for (const int mode : {Mesh::LoadOBJ, Mesh::LoadBinary}) {
        MemoryStream stream(bytes);
        Mesh mesh;
        mesh.setAssets(&noMaterials);
        if (MemoryStream saved; mesh.load(&stream, mode)) {
            EXPECT_EQ(mesh.serializeTo(&saved), ERROR_NONE);
        }
    }
}

void decodeBody(Bytes bytes) {
    MemoryStream body;
    KTNetwork::BodyDecoder decoder(&body);
    const size_t half = bytes.size() / 2;
    if (decoder.append(bytes.substr(0, half)) && decoder.append(bytes.substr(half))) {
        decoder.finish();
    }
}

/// What the rest of the program is handed of each fix is a number it can work with.
void expectUsable(std::vector<KTPlatform::NmeaDecoder::Cycle> cycles) {
    for (KTPlatform::NmeaDecoder::Cycle& cycle : cycles) {
        if (!cycle.fix || !cycle.fix->hasPosition()) {
            continue;
        }
        cycle.fix->forgetImpossibleFigures();
        for (const double figure :
             {cycle.fix->speedMetresPerSecond, cycle.fix->courseDegrees, cycle.fix->altitudeMetres,
              cycle.fix->horizontalAccuracyMetres, cycle.fix->verticalAccuracyMetres}) {
            EXPECT_TRUE(std::isfinite(figure));
        }
        EXPECT_LT(cycle.fix->courseDegrees, 360);
    }
}

void decodeSentences(Bytes bytes) {
    KTPlatform::NmeaDecoder decoder;
    expectUsable(decoder.feed(bytes));
    expectUsable(decoder.finish());
}

} // namespace

Targets fileTargets() {
    return {
        {"xml", readXML},
        {"config", readConfig},
        {"string-table", readStringTable<StringTableXML>},
        {"string-database", readStringTable<StringTableSQLite3>},
        {"string-template", expandTemplate},
        {"street-name-rules", readStreetNameRules},
        {"cache-entry", readCacheFiles},
        {"image", readImage},
        {"sound", readSound},
        {"mesh", readMesh},
        {"http-body", decodeBody},
        {"nmea", decodeSentences},
    };
}

} // namespace Fuzz
