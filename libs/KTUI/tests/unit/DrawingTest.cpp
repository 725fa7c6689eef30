#include "KTUI/tests/unit/ToolkitFixture.h"
#include "tests/support/ui/ColourFamily.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

namespace {

using namespace KTUI;
using Drawing = Testing::ToolkitFixture;

constexpr Color kRed = Color::rgb(0xFF0000);
constexpr Color kBlue = Color::rgb(0x0000FF);

/// Ten points square: a red frame of two points around a middle.
Image framed(Color middle, float scale) {
    Canvas canvas({10, 10}, scale);
    canvas.fillRect({0, 0, 10, 10}, kRed);
    canvas.setBlendMode(BlendMode::Copy);
    canvas.fillRect({2, 2, 6, 6}, middle);
    return canvas.image();
}

TEST_F(Drawing, NamedImagesAreSharpAtTwiceTheScaleAndKeepTheirCaps) {
    writeFile("images/framed.png", "");
    ASSERT_TRUE(framed(kBlue, 1).savePng(home() / "images/framed.png"));
    ASSERT_TRUE(framed(Color::white(), 2).savePng(home() / "images/framed@2x.png"));
    const Image image = Image::named("framed.png");
    EXPECT_EQ(image, Image::named("framed.png"));
    EXPECT_EQ(Image::named("framed").size(), Size(10, 10));
    EXPECT_EQ(image.bitmap(1).colorAt(5, 5), kBlue);
    EXPECT_EQ(image.bitmap(2).colorAt(10, 10), Color::white());

    for (const Image& capped :
         {image.stretchable(4, 4), image.stretchable(30, 30), image.stretchedIn({0.3, 0.3, 0.4, 0.4})}) {
        Canvas canvas({100, 50});
        canvas.drawImage(capped, Rect(0, 0, 100, 50));
        const Bitmap pixels = canvas.bitmap();
        EXPECT_GT(pixels.colorAt(98, 25).red, 0.99);
        EXPECT_EQ(pixels.colorAt(97, 47), kBlue);
        EXPECT_EQ(pixels.colorAt(2, 2), kBlue);
    }
}

TEST_F(Drawing, AnImageThatLetsGoOfItsPixelsMakesThemAgainOnlyWhenTheyAreWanted) {
    int remakes = 0;
    const Image image = framed(kBlue, 1).remakeable([&] {
        ++remakes;
        return framed(kBlue, 1);
    });
    const Image copy = image;
    EXPECT_EQ(image.bitmap().colorAt(5, 5), kBlue);
    EXPECT_EQ(remakes, 0) << "it starts with the pixels it was given";

    copy.letGoOfPixels();
    EXPECT_EQ(remakes, 0);
    Canvas canvas({10, 10});
    canvas.drawImage(image, Rect(0, 0, 10, 10));
    EXPECT_EQ(canvas.bitmap().colorAt(5, 5), kBlue);
    EXPECT_EQ(canvas.bitmap().colorAt(0, 0), kRed);
    EXPECT_EQ(copy.bitmap().colorAt(5, 5), kBlue);
    EXPECT_EQ(remakes, 1) << "copies share the pixels, which are made once";

    const Image plain = framed(kBlue, 1);
    plain.letGoOfPixels();
    EXPECT_EQ(plain.bitmap().colorAt(5, 5), kBlue) << "an image that could not make them again keeps its pixels";
}

TEST_F(Drawing, ImagesThatLetGoOfTheirPixelsAreMadeAgainTogetherEachOnce) {
    constexpr int kImages = 6;
    std::atomic<int> remakes = 0;
    std::vector<Image> images;
    for (int index = 0; index < kImages; ++index) {
        images.push_back(framed(kBlue, 1).remakeable([&] {
            ++remakes;
            return framed(kBlue, 1);
        }));
    }
    images.push_back(framed(kBlue, 1));
    std::for_each(images.begin(), images.end() - 1, std::mem_fn(&Image::letGoOfPixels));
    images[0].bitmap();
    Image::makePixels(images);
    EXPECT_EQ(remakes, kImages) << "only those that had let go of them";
    for (const Image& image : images) {
        EXPECT_EQ(image.bitmap().colorAt(5, 5), kBlue);
    }
    EXPECT_EQ(remakes, kImages) << "drawing them then makes nothing";
}

TEST_F(Drawing, PngImagesAreReadWithoutLoadingTheImageFormatPlugins) {
    // One blue pixel.
    constexpr uint8_t kPng[] = {0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
                                0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
                                0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x78,
                                0x9C, 0x63, 0x60, 0x60, 0xF8, 0x0F, 0x00, 0x01, 0x03, 0x01, 0x00, 0x08, 0x89, 0xC2,
                                0xEC, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
    // One red pixel.
    constexpr uint8_t kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00,
                                0x00, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00, 0x00, 0x00,
                                0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};
    const auto pluginsLoaded = [this] { return readFile("/proc/self/maps").find("imageformats") != std::string::npos; };
    writeFile("images/dot.png", std::string(std::begin(kPng), std::end(kPng)));
    // Alone in its process, as the test runner starts it, nothing can have loaded them before.
    if (pluginsLoaded() && testing::UnitTest::GetInstance()->test_to_run_count() > 1) {
        GTEST_SKIP() << "an earlier test in this process has loaded them";
    }
    ASSERT_FALSE(pluginsLoaded()) << "starting loads them";

    EXPECT_EQ(Image::fromData(kPng).bitmap().colorAt(0, 0), kBlue);
    EXPECT_EQ(Image::fromFile(home() / "images/dot.png").bitmap().colorAt(0, 0), kBlue);
    EXPECT_EQ(Image::named("dot.png").bitmap().colorAt(0, 0), kBlue);
    EXPECT_FALSE(pluginsLoaded());
    EXPECT_EQ(Image::fromData(kGif).bitmap().colorAt(0, 0), kRed) << "other formats are told from their contents";

    // What a file holds counts, not its name.
    writeFile("images/red.png", std::string(std::begin(kGif), std::end(kGif)));
    writeFile("images/dot", std::string(std::begin(kPng), std::end(kPng)));
    writeFile("images/torn.png", std::string(std::begin(kPng), std::begin(kPng) + sizeof kPng / 2));
    EXPECT_EQ(Image::fromFile(home() / "images/red.png").bitmap().colorAt(0, 0), kRed);
    EXPECT_EQ(Image::named("red.png").bitmap().colorAt(0, 0), kRed);
    EXPECT_EQ(Image::fromFile(home() / "images/dot").bitmap().colorAt(0, 0), kBlue);
    EXPECT_FALSE(Image::fromFile(home() / "images/torn.png"));
}

TEST_F(Drawing, ImagesAreRecolouredWithoutLosingTheirShape) {
    const Image ring = framed(Color::clear(), 1);
    EXPECT_EQ(ring.tinted(kBlue).bitmap().colorAt(0, 0), kBlue);
    EXPECT_EQ(ring.tinted(kBlue).bitmap().alphaAt(5, 5), 0);
    EXPECT_EQ(ring.multiplied(Color::rgb(0x80FFFF)).bitmap().colorAt(0, 0), Color::rgb(0x800000));
    EXPECT_EQ(ring.grayscale().bitmap().colorAt(5, 5), Color::black());

    alignas(uint32_t) const uint8_t blueOverRed[] = {255, 0, 0, 255, 0, 0, 255, 255};
    Canvas canvas({1, 2});
    canvas.drawPixels(blueOverRed, 1, 2, Rect(0, 0, 1, 2));
    EXPECT_EQ(canvas.bitmap().colorAt(0, 0), kBlue);
    EXPECT_EQ(canvas.bitmap().colorAt(0, 1), kRed);
    EXPECT_FALSE(Image::fromData(blueOverRed));
}

TEST_F(Drawing, PixelsAreWrittenStraightInOnlyWhereTheyWouldBeDrawnUnchanged) {
    struct Row {
        const char* name;
        float scale;
        Rect rect;
        std::function<void(Canvas&)> prepare;
        bool isWritten;
    };
    // Four by two pixels, into a canvas six pixels wide: written, they cover columns rect.x to rect.x + 3 of rows 2
    // and 3.
    const std::vector<Row> rows{
        {"the left of two rows", 1, {0, 2, 4, 2}, [](Canvas&) {}, true},
        {"the right of two rows", 1, {2, 2, 4, 2}, [](Canvas&) {}, true},
        {"beyond the right edge", 1, {3, 2, 4, 2}, [](Canvas&) {}, false},
        {"beyond the bottom edge", 1, {0, 4, 4, 2}, [](Canvas&) {}, false},
        {"fewer pixels than given", 1, {1, 2, 3, 2}, [](Canvas&) {}, false},
        {"scaled", 2, {0, 1, 2, 1}, [](Canvas&) {}, false},
        {"faded", 1, {0, 2, 4, 2}, [](Canvas& canvas) { canvas.multiplyAlpha(0.5F); }, false},
        {"clipped",
         1,
         {0, 2, 4, 2},
         [](Canvas& canvas) {
             canvas.clip({0, 0, 4, 3});
         },
         false},
        {"inside a clip",
         1,
         {1, 2, 4, 2},
         [](Canvas& canvas) {
             canvas.clip({0, 1, 6, 3});
         },
         true},
        {"moved down", 1, {1, 1, 4, 2}, [](Canvas& canvas) { canvas.concat(Transform::translation(0, 1)); }, true},
        {"blended", 1, {0, 2, 4, 2}, [](Canvas& canvas) { canvas.setBlendMode(BlendMode::Multiply); }, false},
    };
    constexpr int kWidth = 4;
    constexpr int kHeight = 2;
    const std::vector<uint8_t> blueRow = [] {
        std::vector<uint8_t> pixels;
        for (int pixel = 0; pixel < kWidth; ++pixel) {
            pixels.insert(pixels.end(), {255, 0, 0, 255});
        }
        return pixels;
    }();
    for (const auto& [name, scale, rect, prepare, isWritten] : rows) {
        Canvas canvas({6, 5}, scale);
        canvas.fillRect({0, 0, 6, 5}, kRed);
        canvas.save();
        prepare(canvas);
        const bool wrote = canvas.writePixels(kWidth, kHeight, rect, [&](uint8_t* bgra, std::ptrdiff_t bytesPerLine) {
            for (int row = 0; row < kHeight; ++row) {
                std::copy(blueRow.begin(), blueRow.end(), bgra + row * bytesPerLine);
            }
        });
        canvas.restore();
        EXPECT_EQ(wrote, isWritten) << name;
        const Bitmap pixels = canvas.bitmap();
        for (int y = 0; y < pixels.height; ++y) {
            for (int x = 0; x < pixels.width; ++x) {
                const bool isBlue = isWritten && x >= rect.x && x < rect.x + kWidth && y >= 2 && y < 2 + kHeight;
                EXPECT_EQ(pixels.colorAt(x, y), isBlue ? kBlue : kRed) << name << " at " << x << ", " << y;
            }
        }
    }
}

TEST_F(Drawing, NeighboursMeetWithoutASeamAtAnyScale) {
    Canvas canvas({40, 10}, 1.37F);
    for (int tile = 0; tile < 4; ++tile) {
        canvas.drawImage(framed(kRed, 1), Rect(tile * 10.3 - 0.4, 0, 10.3, 10));
    }
    const Bitmap pixels = canvas.bitmap();
    for (int x = 0; x < pixels.width; ++x) {
        EXPECT_EQ(pixels.colorAt(x, 5), kRed) << x;
    }
}

TEST_F(Drawing, TextIsMeasuredWrappedAndShrunk) {
    const Font font = Font::named("Helvetica-Bold", 20);
    const Size line = font.measure("North Harbour Road");
    EXPECT_GT(line.width, Font::regular(20).measure("North Harbour Road").width);
    EXPECT_EQ(font.measure(""), Size());
    EXPECT_EQ(font.measure("North Harbour Road", {line.width, kUnlimited}), line);
    EXPECT_EQ(font.measure("North Harbour Road", {line.width - 2, kUnlimited}).height, 2 * line.height);
    EXPECT_EQ(font.measure("a\nb\nc", {100, 2.5 * line.height}).height, 2 * line.height);

    Label label({0, 0, line.width * 0.8, line.height});
    label.setFont(font);
    label.setText("North Harbour Road");
    EXPECT_TRUE(label.isTruncated());
    label.setMinimumFontSize(14);
    EXPECT_FALSE(label.isTruncated());
}

TEST_F(Drawing, TextMeasuredAgainTakesNothingFromAnotherLimitFontOrNumberOfLines) {
    const std::string text = "North Harbour Road";
    const Font font = Font::bold(20);
    const Size line = font.measure(text);
    const Size narrow{line.width - 2, kUnlimited};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        EXPECT_EQ(font.measure(text, narrow).height, 2 * line.height);
        EXPECT_EQ(font.measure(text, {line.width, kUnlimited}), line);
        EXPECT_EQ(Font::regular(20).measure(text, narrow).height, line.height);
        EXPECT_LT(font.withSize(14).measure(text, narrow).height, 2 * line.height);

        Label label;
        label.setFont(font);
        label.setText(text);
        label.setNumberOfLines(1);
        EXPECT_EQ(label.sizeThatFits(narrow).height, line.height);
        label.setNumberOfLines(0);
        EXPECT_EQ(label.sizeThatFits(narrow).height, 2 * line.height);
        // A word to a line: two lines allowed are measured as such, and not as the three found without a bound.
        const Size wordWide{font.measure("Harbour").width + 1, kUnlimited};
        label.setNumberOfLines(2);
        EXPECT_EQ(label.sizeThatFits(wordWide).height, 2 * line.height);
        label.setNumberOfLines(0);
        EXPECT_EQ(label.sizeThatFits(wordWide).height, 3 * line.height);
    }
}

TEST_F(Drawing, AWorkerDrawsTheSameAsTheMainThread) {
    const auto sign = [] {
        Canvas canvas({80, 30});
        canvas.drawText("A 7", Point(30, 4), Font::bold(18), Color::white());
        canvas.drawImage(Image::icon("turn_left"), Point());
        canvas.strokePath(Path().moveTo({0, 28}).lineTo({80, 28}), {kRed, 2});
        return canvas.bitmap();
    };
    Bitmap fromWorker;
    std::thread worker([&] { fromWorker = sign(); });
    const Bitmap fromMain = sign();
    worker.join();
    EXPECT_EQ(fromWorker.rgba, fromMain.rgba);
    EXPECT_EQ(fromMain.colorAt(40, 28), kRed);
}

std::string buttonRow(const std::string& style, const std::string& content) {
    std::string row = "<row spacing='8'>";
    for (const char* state : {"", "name='pressed'", "selected='true'", "enabled='false'"}) {
        row += "<button grow='1' style='" + style + "' " + content + ' ' + state + "/>";
    }
    return row + "</row>";
}

void pressAll(const View& view) {
    for (const ViewPtr& subview : view.subviews()) {
        if (subview->name() == "pressed") {
            std::static_pointer_cast<Control>(subview)->setHighlighted(true);
        }
        pressAll(*subview);
    }
}

TEST_F(Drawing, TitlesOnTheStartGreenAndStopRedReadAtRestAndPressed) {
    ui.restart({});
    showLayout(R"(<column style="screen" padding="16" spacing="8"><button style="start" text="Resume"/>
        <button style="stop" text="Sign out"/><table name="table" style="card" height="88"/></column>)");
    const auto table = ui.find<TableView>("table");
    table->rowCount = [] { return 1; };
    table->cellForRow = [list = table.get()](int) {
        const auto cell = list->dequeue("row");
        cell->textLabel()->setText("A swiped row");
        return cell;
    };
    table->onDeleteRow = note("delete");
    table->reloadData();
    ui.swipe("A swiped row", {-60, 0});
    EXPECT_TRUE(Testing::drawsFilledWith(ui, "Resume", Theme::kStart));
    for (const char* title : {"Sign out", "Delete"}) {
        EXPECT_TRUE(Testing::drawsAsStop(ui, title)) << title;
    }
}

TEST_F(Drawing, TheSheetOfEveryControlInEveryState) {
    ui.restart({});
    const std::string buttons =
        buttonRow("primary", "text='Primary'") + buttonRow("secondary", "text='Options' image='icon:tune'") +
        buttonRow("start", "text='Start' image='icon:navigation'") + buttonRow("stop", "text='Stop'") +
        buttonRow("link", "text='Link'") + buttonRow("toggle", "text='Toggle'") + buttonRow("tab", "text='Tab'") +
        buttonRow("checkbox", "text='Tolls'") + buttonRow("item", "text='Item' image='icon:star'") +
        buttonRow("tile", "text='Fuel' image='icon:local_gas_station:32'");
    showLayout(R"(<row style="screen" padding="16" spacing="16"><column width="480" spacing="8">
        <row spacing="8">
            <label style="caption" grow="1" align="center" text="Normal"/>
            <label style="caption" grow="1" align="center" text="Pressed"/>
            <label style="caption" grow="1" align="center" text="Selected"/>
            <label style="caption" grow="1" align="center" text="Disabled"/>
        </row>)" +
               buttons + R"(
        <row style="card" padding="8" spacing="8">
            <button style="round" image="icon:add"/><button style="round" image="icon:remove" name="pressed"/>
            <button style="round" image="icon:my_location" selected="true"/>
            <button style="round" image="icon:layers" enabled="false"/>
            <button style="icon" image="icon:arrow_back"/><button style="clear"/>
            <pages grow="1" pages="4"/><spinner centerY="0"/><spinner size="37" centerY="0" color="accent"/>
        </row>
        <row spacing="16"><slider grow="1" value="0.3"/><slider grow="1" value="0.6" name="pressed"/>
            <slider grow="1" value="0.5" enabled="false"/></row>
        <progress progress="0.62"/>
    </column><column grow="1" spacing="8">
        <row style="card" padding="16" spacing="16">
            <column width="170" spacing="4">
                <label style="display" text="1.2 km"/><label style="title" text="Title"/>
                <label style="heading" text="Heading"/><label style="body" text="Body"/>
            </column>
            <column grow="1" spacing="4">
                <label style="detail" text="Detail"/><label style="caption" text="Caption"/>
                <label style="paragraph" text="A paragraph wraps over as many lines as it needs."/>
                <label style="error" text="No connection"/>
            </column>
        </row>
        <row spacing="8"><field style="field" grow="1" placeholder="Placeholder"/>
            <field style="field" grow="1" name="focused" text="Harbour Road"/></row>
        <row spacing="8"><field style="field" grow="1" secure="true" text="password"/>
            <field style="field" grow="1" enabled="false" text="Disabled"/></row>
        <textview style="textview" height="66" text="A text view holds many lines, and wraps the ones that are too long for it, like this one."/>
        <table name="table" style="card" height="176"/>
        <picker name="picker" style="card" grow="1"/>
    </column></row>)");
    const std::vector<std::string> rows{"A row", "A selected row", "A swiped row", "Another row"};
    const auto table = ui.find<TableView>("table");
    table->rowCount = [&] { return static_cast<int>(rows.size()); };
    table->cellForRow = [&, list = table.get()](int row) {
        const auto cell = list->dequeue("row");
        cell->textLabel()->setText(rows[row]);
        return cell;
    };
    table->onDeleteRow = note("delete");
    table->selectRow(1);
    ui.swipe("A swiped row", {-60, 0});
    ui.find<Picker>("picker")->setRows({"Austria", "Belgium", "Croatia", "Denmark", "Estonia"});
    ui.find<Picker>("picker")->selectRow(2);
    ui.tap("focused");
    pressAll(ui.window());
    EXPECT_THAT(ui.truncatedTexts(), testing::IsEmpty());
    EXPECT_EQ(ui.pixel({30, 50}), Theme::kPrimary);
    ui.screenshot("toolkit-controls", 1.5F);

    const auto sheet =
        std::make_shared<ActionSheet>("Share Location Using:", std::vector<std::string>{"Email", "Cancel"});
    sheet->showFromRect({100, 600, 44, 44}, ui.window());
    ui.settle();
    ui.screenshot("toolkit-sheet");
    ui.tap("Cancel");
    writeLayout("Hint", "<view><label style='message' inset='16' text='A popover points at what opened it.'/></view>");
    std::make_shared<Popover>(std::make_shared<ViewController>("Hint"), Size(220, 80))
        ->present({136, 140, 114, 44}, ui.window());
    Alert::present("Stop navigation?", "The route to Harbour Road will be cleared.", {"Cancel", "Stop"});
    ui.settle();
    ui.screenshot("toolkit-alert");
}

} // namespace
