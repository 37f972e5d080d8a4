// The scheme file and its events: the options and their variants as the sound files are asked
// for (voice packs, a missing variant), the kinds and their timing, volumes, skipped options and
// elements, equal keys, the table's order, numbers read from the start of their text, the event
// names against the task kinds, what makes a load fail, a compressed file, and a second load
// (its stops, and the sounds it reads again: those whose files changed).
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "foundation/file/fileindex.h"
#include "foundation/xml/xmlnode.h"
#include "schemefixture.h"
#include "support/zxmlwriter.h"

namespace gamesound_testing {
namespace {

using Names = std::vector<std::string>;

class SchemeLoadTest : public SchemeTest {
protected:
    // The entry of a key; fails the test without one.
    const SoundOptionList& Entry(const char* typeName, float x, float y, int event) {
        static const SoundOptionList kNone;
        auto found = Scheme().GetTable().find(SoundSchemeKey{typeName, x, y, event});
        EXPECT_NE(found, Scheme().GetTable().end()) << typeName << " " << event;
        return found != Scheme().GetTable().end() ? found->second : kNone;
    }
};

TEST_F(SchemeLoadTest, WithoutVoicePacksTheFiveVariantsAreOneSound) {
    ASSERT_TRUE(Load(R"(<E Event="Scared"><O type="trigger" src="roar.ogg" volume="80"/></E>)"));
    const SoundOptionList& options = Entry("", 0.0f, 0.0f, 45);
    ASSERT_EQ(options.size(), 1u);
    for (const std::shared_ptr<TSound>& sound : options[0].sounds)
        EXPECT_EQ(sound, options[0].sounds[0]);
    ASSERT_NE(options[0].sounds[0], nullptr);
    EXPECT_EQ(std::string(options[0].sounds[0]->GetName().c_str()), "audio/sfx/roar.ogg");
    EXPECT_EQ(options[0].sounds[0]->GetGroup(), 1000);
    // Asked for five times, found in the asset registry after the first.
    EXPECT_EQ(Sounds().asked, Names{"audio/sfx/roar.ogg"});
    EXPECT_EQ(options[0].volume, 80.0f * 0.01f);
}

TEST_F(SchemeLoadTest, VoicePacksAskForFiveFilesAndAMissingOneDropsTheOption) {
    Sounds().SetMissing("audio/sfx/vp3_growl.ogg");
    ASSERT_TRUE(Load(R"(<E Event="Scared" VoicePack="1">
                          <O type="trigger" src="roar.ogg"/>
                          <O type="trigger" src="growl.ogg"/>
                          <O type="ambient" src="hum.ogg"/>
                        </E>)"));
    EXPECT_EQ(Sounds().asked,
              (Names{"audio/sfx/vp1_roar.ogg", "audio/sfx/vp2_roar.ogg", "audio/sfx/vp3_roar.ogg",
                     "audio/sfx/vp4_roar.ogg", "audio/sfx/vp5_roar.ogg", "audio/sfx/vp1_growl.ogg",
                     "audio/sfx/vp2_growl.ogg", "audio/sfx/vp3_growl.ogg", "audio/sfx/vp1_hum.ogg",
                     "audio/sfx/vp2_hum.ogg", "audio/sfx/vp3_hum.ogg", "audio/sfx/vp4_hum.ogg",
                     "audio/sfx/vp5_hum.ogg"}));
    EXPECT_EQ(mLog.Messages(),
              Names{"TSound::Get: No valid sound file found: audio/sfx/vp3_growl.ogg"});
    const SoundOptionList& options = Entry("", 0.0f, 0.0f, 45);
    ASSERT_EQ(options.size(), 2u);
    for (int v = 0; v < SoundOption::kVariants; ++v) {
        ASSERT_NE(options[0].sounds[v], nullptr);
        EXPECT_EQ(std::string(options[0].sounds[v]->GetName().c_str()),
                  "audio/sfx/vp" + std::to_string(v + 1) + "_roar.ogg");
        EXPECT_EQ(options[0].sounds[v]->GetGroup(), 1000);
    }
    EXPECT_EQ(options[1].kind, kSoundAmbient);
    // The sounds the dropped option had fetched are let go: the next ask makes the sound anew.
    TSound::Get("audio/sfx/vp1_growl.ogg", true, 1000);
    EXPECT_EQ(Sounds().asked.back(), "audio/sfx/vp1_growl.ogg");
    EXPECT_EQ(Sounds().asked.size(), 14u);
}

// "VoicePack" is on only for exactly 1 (read as an integer from the text's start).
TEST_F(SchemeLoadTest, OnlyVoicePackOneTurnsVoicePacksOn) {
    struct Case {
        const char* attribute;
        bool on;
    } cases[] = {{R"(VoicePack="1")", true},   {R"(VoicePack="1abc")", true},
                 {R"(VoicePack=" 1")", true},  {R"(VoicePack="2")", false},
                 {R"(VoicePack="0")", false},  {R"(VoicePack="yes")", false},
                 {R"(VoicePack="-1")", false}, {"", false}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(std::string("<E Event=\"No\" ") + c.attribute +
                         R"(><O type="trigger" src="x.ogg"/></E>)"));
        const SoundOptionList& options = Entry("", 0.0f, 0.0f, 42);
        ASSERT_EQ(options.size(), 1u) << c.attribute;
        EXPECT_EQ(std::string(options[0].sounds[0]->GetName().c_str()),
                  c.on ? "audio/sfx/vp1_x.ogg" : "audio/sfx/x.ogg")
            << c.attribute;
        EXPECT_EQ(std::string(options[0].sounds[4]->GetName().c_str()),
                  c.on ? "audio/sfx/vp5_x.ogg" : "audio/sfx/x.ogg")
            << c.attribute;
    }
}

TEST_F(SchemeLoadTest, KindsTimingAndVolumes) {
    struct Case {
        const char* option;
        int kind;
        int delay;
        int intervalMax;
        float percent;
    } cases[] = {
        {R"(type="trigger" volume="50" delay="700")", kSoundTrigger, 0, 0, 50.0f},
        {R"(type="loop" delay="700" interval_max="9")", kSoundLoop, 700, 0, 0.0f},
        // A loop without delay: 0, a continuous loop.
        {R"(type="loop")", kSoundLoop, 0, 0, 0.0f},
        {R"(type="loop" delay="499ms")", kSoundLoop, 499, 0, 0.0f},
        {R"(type="ambient" interval_min="3000" interval_max="3000" delay="5")", kSoundAmbient, 3000,
         3000, 0.0f},
        {R"(type="ambient" interval_min="1000" interval_max="4000" volume="25.5")", kSoundAmbient,
         1000, 4000, 25.5f},
        // Reversed bounds are put in order; negative times count as 0.
        {R"(type="ambient" interval_min="5000" interval_max="3000")", kSoundAmbient, 3000, 5000,
         0.0f},
        {R"(type="ambient" interval_min="-5" interval_max="-10")", kSoundAmbient, 0, 0, 0.0f},
        {R"(type="ambient" interval_min="2000" interval_max="-1")", kSoundAmbient, 0, 2000, 0.0f},
        {R"(type="loop" delay="-100")", kSoundLoop, 0, 0, 0.0f},
        {R"(type="loop" delay="99999999999")", kSoundLoop, 2147483647, 0, 0.0f},
        // Volumes are percent from the text's start; a text that is no finite float reads 0.
        {R"(type="trigger" volume="150")", kSoundTrigger, 0, 0, 150.0f},
        {R"(type="trigger" volume="-20")", kSoundTrigger, 0, 0, -20.0f},
        {R"(type="trigger" volume="40%")", kSoundTrigger, 0, 0, 40.0f},
        {R"(type="trigger" volume="loud")", kSoundTrigger, 0, 0, 0.0f},
        {R"(type="trigger" volume="1e39")", kSoundTrigger, 0, 0, 0.0f},
        {R"(type="trigger" volume="nan")", kSoundTrigger, 0, 0, 0.0f},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(std::string(R"(<E Event="No"><O src="x.ogg" )") + c.option + "/></E>"));
        const SoundOptionList& options = Entry("", 0.0f, 0.0f, 42);
        ASSERT_EQ(options.size(), 1u) << c.option;
        EXPECT_EQ(options[0].kind, c.kind) << c.option;
        EXPECT_EQ(options[0].delay, c.delay) << c.option;
        EXPECT_EQ(options[0].intervalMax, c.intervalMax) << c.option;
        EXPECT_EQ(options[0].volume, c.percent * 0.01f) << c.option;
    }
}

// Options of another type, and elements of no event, are left out without a word; an element
// whose event is 0 has its options never read.
TEST_F(SchemeLoadTest, UnknownTypesAndElementsOfNoEventAreSkipped) {
    ASSERT_TRUE(Load(R"(<E Event="No">
                          <O type="Trigger" src="a.ogg"/>
                          <O src="b.ogg"/>
                          <O type="oneshot" src="c.ogg"/>
                          <!-- a comment among the options -->
                          <O type="trigger" src="d.ogg"/>
                        </E>
                        <E Event="pickedup"><O type="trigger" src="e.ogg"/></E>
                        <E Event=""><O type="trigger" src="f.ogg"/></E>
                        <E><O type="trigger" src="g.ogg"/></E>
                        <!-- a comment among the elements -->)"));
    EXPECT_EQ(Sounds().asked, Names{"audio/sfx/d.ogg"});
    EXPECT_EQ(mLog.Messages(), Names{});
    ASSERT_EQ(Scheme().GetTable().size(), 1u);
    EXPECT_EQ(Entry("", 0.0f, 0.0f, 42).size(), 1u);
}

// Elements and options are read whatever their element names, in document order; a later
// element of an equal key takes the entry; an element whose options all went keeps an empty
// entry.
TEST_F(SchemeLoadTest, EqualKeysReplaceAndEmptyListsStay) {
    Sounds().SetMissing("audio/sfx/gone.ogg");
    ASSERT_TRUE(Load(R"(<Sound Object="Zebra" Event="Sick"><A type="trigger" src="a.ogg"/>
                                                            <B type="trigger" src="b.ogg"/></Sound>
                        <Other Object="Zebra" Event="Sick"><C type="loop" src="c.ogg"/></Other>
                        <X Object="Lion" Event="Sick"><D type="trigger" src="gone.ogg"/></X>
                        <Y Object="Lion" Event="Sick" PosX="1"/>)"));
    const SoundOptionList& zebra = Entry("Zebra", 0.0f, 0.0f, 41);
    ASSERT_EQ(zebra.size(), 1u);
    EXPECT_EQ(std::string(zebra[0].sounds[0]->GetName().c_str()), "audio/sfx/c.ogg");
    EXPECT_TRUE(Entry("Lion", 0.0f, 0.0f, 41).empty());
    EXPECT_TRUE(Entry("Lion", 1.0f, 0.0f, 41).empty());
    EXPECT_EQ(Scheme().GetTable().size(), 3u);
    // The sounds of the replaced list are let go: the next ask makes the sound anew.
    const size_t asked = Sounds().asked.size();
    TSound::Get("audio/sfx/a.ogg", true, 1000);
    EXPECT_EQ(Sounds().asked.size(), asked + 1);
}

TEST_F(SchemeLoadTest, PositionsAreNumbersFromTheTextsStart) {
    struct Case {
        const char* text;
        float value;
    } cases[] = {{"12abc", 12.0f}, {"-3.5", -3.5f},  {" 7", 7.0f},    {"abc", 0.0f},
                 {"", 0.0f},       {"1e39", 0.0f},   {"-1e39", 0.0f}, {"nan", 0.0f},
                 {"inf", 0.0f},    {"1e3", 1000.0f}, {"'5'", 0.0f},   {"0.1", 0.1f}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Load(std::string(R"(<E Event="Bonus" PosX=")") + c.text + R"(" PosY=")" +
                         c.text + R"("><O type="trigger" src="x.ogg"/></E>)"));
        ASSERT_EQ(Scheme().GetTable().size(), 1u) << c.text;
        const SoundSchemeKey& key = Scheme().GetTable().begin()->first;
        EXPECT_EQ(key.x, c.value) << c.text;
        EXPECT_EQ(key.y, c.value) << c.text;
    }
}

// Every number is what the C library's readers make of the text's start: plain decimals, read
// in place, and every other form, read by strtod and strtoll, agree with them.
TEST_F(SchemeLoadTest, NumbersReadAsTheCLibraryReadsThem) {
    const std::string texts[] = {"0",
                                 "-0",
                                 "3000",
                                 "25.5",
                                 "0.1",
                                 "-3.5",
                                 "1e3",
                                 "1E-2",
                                 ".5",
                                 "5.",
                                 "007",
                                 "+5",
                                 " 8",
                                 "\t9",
                                 "0x10",
                                 "1e",
                                 "1e+",
                                 "--1",
                                 "- 1",
                                 "inf",
                                 "-inf",
                                 "nan",
                                 "1e-320",
                                 "340282356779733661637539395458142568448",
                                 "9223372036854775807",
                                 "9223372036854775808",
                                 "-9223372036854775809",
                                 "2147483648",
                                 "-2147483649",
                                 "12" + std::string(60, '0'),
                                 "5" + std::string(60, ' ') + "x"};
    for (const std::string& text : texts) {
        ASSERT_TRUE(Load(R"(<E Event="Bonus" PosX=")" + text +
                         R"("><O type="loop" src="x.ogg" delay=")" + text + R"("/></E>)"));
        const double real = std::strtod(text.c_str(), nullptr);
        const float x = std::isfinite(real) && std::fabs(real) <= FLT_MAX ? float(real) : 0.0f;
        const long long whole = std::strtoll(text.c_str(), nullptr, 10);
        const int delay = whole <= 0 ? 0 : whole > INT_MAX ? INT_MAX : int(whole);
        ASSERT_EQ(Scheme().GetTable().size(), 1u) << text;
        const auto& [key, options] = *Scheme().GetTable().begin();
        EXPECT_EQ(key.x, x) << text;
        EXPECT_EQ(std::signbit(key.x), std::signbit(x)) << text;
        ASSERT_EQ(options.size(), 1u) << text;
        EXPECT_EQ(options[0].delay, delay) << text;
    }
}

// Event, then x, then y, then the type name byte by byte.
TEST_F(SchemeLoadTest, TheTableIsOrderedByEventPointAndTypeName) {
    ASSERT_TRUE(Load(R"(<E Object="b" Event="Sick"/>
                        <E Object="a" Event="Sick" PosX="5"/>
                        <E Object="B" Event="Sick"/>
                        <E Object="a" Event="PickedUp" PosY="9"/>
                        <E Object="a" Event="Sick" PosY="-1"/>
                        <E Object="&#200;" Event="Sick"/>
                        <E Object="a" Event="Forage"/>)"));
    std::vector<std::string> order;
    for (const auto& [key, options] : Scheme().GetTable())
        order.push_back(std::to_string(key.event) + ":" + std::to_string(int(key.x)) + ":" +
                        std::to_string(int(key.y)) + ":" + key.typeName.c_str());
    EXPECT_EQ(order, (Names{"2:0:0:a", "40:0:9:a", "41:0:-1:a", "41:0:0:B", "41:0:0:b",
                            "41:0:0:\xC8", "41:5:0:a"}));
}

TEST_F(SchemeLoadTest, EventNamesAreTaskKindsFirstThenTheSchemesOwnExactly) {
    for (int i = 0; i < kSchemeEventCount; ++i)
        EXPECT_EQ(GSoundScheme::EventFromName(kSchemeEventNames[i], &mNames), 40 + i);
    EXPECT_EQ(GSoundScheme::EventFromName("PickedUp", &mNames), 40);
    EXPECT_EQ(GSoundScheme::EventFromName("WaterFlowing", &mNames), 58);
    EXPECT_EQ(GSoundScheme::EventFromName("BadEvent", &mNames), 66);
    EXPECT_EQ(GSoundScheme::EventFromName("pickedup", &mNames), 0);
    EXPECT_EQ(GSoundScheme::EventFromName("PICKEDUP", &mNames), 0);
    EXPECT_EQ(GSoundScheme::EventFromName("", &mNames), 0);
    // The registry folds case; "none" is kind 0, no event.
    EXPECT_EQ(GSoundScheme::EventFromName("Forage", &mNames), 2);
    EXPECT_EQ(GSoundScheme::EventFromName("go_build_ark", &mNames), 33);
    EXPECT_EQ(GSoundScheme::EventFromName("none", &mNames), 0);
    EXPECT_EQ(GSoundScheme::EventFromName("Forage", static_cast<const GNameRegistry*>(nullptr)), 0);
    EXPECT_EQ(GSoundScheme::EventFromName("Dig", static_cast<const GNameRegistry*>(nullptr)), 62);

    // Names of a registry whose task kinds include "pickedup" and "dig".
    GSoundScheme::TaskKinds kinds = [](const str& name) {
        str lower = name;
        lower.ToLower();
        if (lower == "pickedup") return 12;
        if (lower == "dig") return 4;
        return 0;
    };
    EXPECT_EQ(GSoundScheme::EventFromName("pickedup", kinds), 12);
    EXPECT_EQ(GSoundScheme::EventFromName("PickedUp", kinds), 12);
    EXPECT_EQ(GSoundScheme::EventFromName("Dig", kinds), 4);
    EXPECT_EQ(GSoundScheme::EventFromName("Birth", kinds), 63);
}

TEST_F(SchemeLoadTest, WithoutASchemeOrNamesTheLoadFailsWithAnEmptyTable) {
    const char* scheme = R"(<SoundScheme><E Event="No"><O type="trigger" src="a.ogg"/></E>
                            </SoundScheme><SoundScheme><E Event="Sick"/></SoundScheme>)";
    TXmlNode document;
    document.ParseString(scheme);
    ASSERT_TRUE(Scheme().Load(&document, &mNames));
    // The first "SoundScheme" is read.
    ASSERT_EQ(Scheme().GetTable().size(), 1u);
    EXPECT_EQ(Scheme().GetTable().begin()->first.event, 42);

    EXPECT_FALSE(Scheme().Load(&document, static_cast<const GNameRegistry*>(nullptr)));
    EXPECT_TRUE(Scheme().GetTable().empty());
    ASSERT_TRUE(Scheme().Load(&document, &mNames));
    TXmlNode other;
    other.ParseString(R"(<Scheme><E Event="No"/></Scheme>)");
    EXPECT_FALSE(Scheme().Load(&other, &mNames));
    EXPECT_TRUE(Scheme().GetTable().empty());
    EXPECT_FALSE(Scheme().Load(nullptr, &mNames));
    // The document's own element only: a "SoundScheme" deeper down is not looked for.
    TXmlNode nested;
    nested.ParseString(R"(<Root><SoundScheme><E Event="No"/></SoundScheme></Root>)");
    EXPECT_FALSE(Scheme().Load(&nested, &mNames));
    EXPECT_FALSE(Scheme().PlayEvent(nullptr, 0.0f, 0.0f, 42, 0));
}

// A scheme file written compressed loads as its plain text does.
TEST_F(SchemeLoadTest, ACompressedFileLoadsLikeItsPlainForm) {
    const std::string text = R"(<?xml version="1.0"?>
        <SoundScheme>
          <E Object="Zebra" Event="ZebraBray" VoicePack="1">
            <O type="trigger" src="bray.ogg" volume="70"/>
            <O type="ambient" src="bray2.ogg" interval_min="100" interval_max="900"/>
          </E>
          <E Event="Bonus" PosX="300" PosY="400"><O type="loop" src="c.ogg" delay="800"/></E>
        </SoundScheme>)";
    const std::string packed = testing_support::PackZxml(text);
    RegisterMemoryFile("xml/plain.xml", text.data(), static_cast<uint32_t>(text.size()));
    RegisterMemoryFile("xml/packed.xml", packed.data(), static_cast<uint32_t>(packed.size()));
    auto describe = [this](const char* file) {
        TXmlNode document;
        EXPECT_TRUE(document.LoadFile(file, 1u << 20));
        EXPECT_TRUE(Scheme().Load(&document, &mNames));
        std::vector<std::string> lines;
        for (const auto& [key, options] : Scheme().GetTable()) {
            for (const SoundOption& o : options) {
                std::string line = std::string(key.typeName.c_str()) + " " +
                                   std::to_string(key.event) + " " + std::to_string(key.x) + " " +
                                   std::to_string(key.y) + " " + std::to_string(o.kind) + " " +
                                   std::to_string(o.volume) + " " + std::to_string(o.delay) + " " +
                                   std::to_string(o.intervalMax);
                for (const auto& sound : o.sounds)
                    line += std::string(" ") + sound->GetName().c_str();
                lines.push_back(line);
            }
        }
        return lines;
    };
    const std::vector<std::string> plain = describe("xml/plain.xml");
    EXPECT_EQ(plain.size(), 3u);
    EXPECT_EQ(describe("xml/packed.xml"), plain);
    RegisterMemoryFile("xml/plain.xml", nullptr, 0);
    RegisterMemoryFile("xml/packed.xml", nullptr, 0);
}

// A second load stops every sound the scheme plays or will restart, and builds the table anew.
TEST_F(SchemeLoadTest, LoadingAgainStopsEverySchemeSound) {
    ASSERT_TRUE(Load(R"(<E Event="Bonus" PosX="10" PosY="10"><O type="loop" src="a.ogg"/></E>
                        <E Event="Birth"><O type="ambient" src="b.ogg" interval_min="9000"
                                            interval_max="9000"/></E>
                        <E Event="Death"><O type="trigger" src="c.ogg"/></E>)"));
    EXPECT_TRUE(Scheme().PlayEvent(nullptr, 10.0f, 10.0f, 61, 0));
    EXPECT_TRUE(Scheme().PlayEvent(nullptr, 0.0f, 0.0f, 63, 0));
    ASSERT_TRUE(RunUntilPending(1));
    EXPECT_TRUE(Scheme().PlayEvent(nullptr, 0.0f, 0.0f, 64, 0));
    EXPECT_EQ(Scheme().GetPlaying().size(), 2u);
    EXPECT_EQ(Buffers().size(), 2u);

    ASSERT_TRUE(Load(R"(<E Event="Bonus"><O type="trigger" src="d.ogg"/></E>)"));
    for (const auto& buffer : Buffers())
        EXPECT_FALSE(buffer.playing) << buffer.id;
    Run(100);
    EXPECT_TRUE(Buffers().empty());
    EXPECT_TRUE(Scheme().GetPlaying().empty());
    EXPECT_TRUE(Scheme().GetInstances().empty());
    EXPECT_TRUE(Scheme().GetPending().empty());
    ASSERT_EQ(Scheme().GetTable().size(), 1u);
    EXPECT_EQ(Scheme().GetTable().begin()->first.event, 61);
    // Nothing comes back.
    Run(10000);
    Scheme().StartDueSounds();
    EXPECT_TRUE(Buffers().empty());
}

// A second load reads its sounds from scratch: the previous table's sounds go first, so every
// file is read again, a file changed between the loads gives its new sound, one removed drops its
// option, and a sound the new file no longer names goes.
// Sound files in the file index while the object lives: memory blocks of their own under the
// names (their bytes are no sound, the tiny sounds answer for them), which a test may replace
// or take away.
class IndexedFiles {
public:
    ~IndexedFiles() {
        for (const std::string& name : mNames)
            RegisterMemoryFile(name.c_str(), nullptr, 0);
    }
    void Put(const std::string& name) {
        const std::string& bytes = mBlocks.emplace_back(name + std::to_string(mBlocks.size()));
        RegisterMemoryFile(name.c_str(), bytes.data(), static_cast<uint32_t>(bytes.size()));
        mNames.push_back(name);
    }
    void Remove(const std::string& name) { RegisterMemoryFile(name.c_str(), nullptr, 0); }

private:
    std::deque<std::string> mBlocks;
    std::vector<std::string> mNames;
};

// A second load keeps the sound of a file unchanged since the first load read it, without asking
// for it, and reads again a file changed since (it comes back at its new length) or removed (its
// option goes); a sound no longer named is let go. A third load over files all unchanged asks
// only for the missing one.
TEST_F(SchemeLoadTest, ASecondLoadReadsAgainOnlyTheFilesThatChanged) {
    IndexedFiles files;
    for (const char* name : {"audio/sfx/a.ogg", "audio/sfx/b.ogg", "audio/sfx/c.ogg",
                             "audio/sfx/d.ogg", "audio/sfx/e.ogg"})
        files.Put(name);
    Sounds().SetLength("audio/sfx/a.ogg", 0.5);
    ASSERT_TRUE(Load(R"(<E Event="Bonus"><O type="trigger" src="a.ogg"/>
                                           <O type="trigger" src="b.ogg"/>
                                           <O type="trigger" src="d.ogg"/>
                                           <O type="trigger" src="e.ogg"/></E>)"));
    ASSERT_EQ(Entry("", 0.0f, 0.0f, 61).size(), 4u);
    EXPECT_EQ(Entry("", 0.0f, 0.0f, 61)[0].sounds[0]->GetLength(), 0.5f);
    const TSound* d = Entry("", 0.0f, 0.0f, 61)[2].sounds[0].get();
    const std::weak_ptr<TSound> e = Entry("", 0.0f, 0.0f, 61)[3].sounds[0];

    Sounds().SetLength("audio/sfx/a.ogg", 1.5);
    files.Put("audio/sfx/a.ogg");
    Sounds().SetMissing("audio/sfx/b.ogg");
    files.Remove("audio/sfx/b.ogg");
    Sounds().asked.clear();
    const char* second = R"(<E Event="Birth"><O type="trigger" src="c.ogg"/>
                                              <O type="trigger" src="a.ogg"/>
                                              <O type="trigger" src="b.ogg"/>
                                              <O type="trigger" src="d.ogg"/></E>)";
    ASSERT_TRUE(Load(second));
    EXPECT_EQ(Sounds().asked, (Names{"audio/sfx/c.ogg", "audio/sfx/a.ogg", "audio/sfx/b.ogg"}));
    const SoundOptionList& options = Entry("", 0.0f, 0.0f, 63);
    ASSERT_EQ(options.size(), 3u);
    ASSERT_NE(options[1].sounds[0], nullptr);
    EXPECT_EQ(std::string(options[1].sounds[0]->GetName().c_str()), "audio/sfx/a.ogg");
    EXPECT_EQ(options[1].sounds[0]->GetLength(), 1.5f);
    EXPECT_EQ(options[2].sounds[0].get(), d);
    EXPECT_TRUE(e.expired());
    EXPECT_EQ(Scheme().GetTable().size(), 1u);

    std::vector<const TSound*> before;
    for (const SoundOption& option : options)
        before.push_back(option.sounds[0].get());
    Sounds().asked.clear();
    ASSERT_TRUE(Load(second));
    // Only the missing file is looked for again.
    EXPECT_EQ(Sounds().asked, Names{"audio/sfx/b.ogg"});
    const SoundOptionList& again = Entry("", 0.0f, 0.0f, 63);
    ASSERT_EQ(again.size(), 3u);
    for (size_t i = 0; i < again.size(); ++i)
        EXPECT_EQ(again[i].sounds[0].get(), before[i]) << i;
}

// A sound whose file changed is read anew even while something else still holds the old one,
// which plays on for its holder.
TEST_F(SchemeLoadTest, AChangedFileHeldElsewhereIsStillReadAnew) {
    IndexedFiles files;
    files.Put("audio/sfx/a.ogg");
    Sounds().SetLength("audio/sfx/a.ogg", 0.5);
    const char* scheme = R"(<E Event="Bonus"><O type="trigger" src="a.ogg"/></E>)";
    ASSERT_TRUE(Load(scheme));
    const std::shared_ptr<TSound> held = Entry("", 0.0f, 0.0f, 61)[0].sounds[0];
    ASSERT_NE(held, nullptr);
    Sounds().SetLength("audio/sfx/a.ogg", 1.5);
    files.Put("audio/sfx/a.ogg");
    ASSERT_TRUE(Load(scheme));
    const std::shared_ptr<TSound> read = Entry("", 0.0f, 0.0f, 61)[0].sounds[0];
    ASSERT_NE(read, nullptr);
    EXPECT_NE(read, held);
    EXPECT_EQ(read->GetLength(), 1.5f);
    EXPECT_EQ(held->GetLength(), 0.5f);
    // The registry gives the new sound from now on.
    EXPECT_EQ(TSound::Get("audio/sfx/a.ogg?group=1000", true, 1000), read);
}

// A reload builds its table in the last table's entries and takes the sounds of the last load's
// options by their place in the document: whatever the shapes of the files loaded in turn (more
// or fewer elements and options, keys reordered or replaced, an option moved, one dropped, a file
// changed), each reload's table is the one a fresh scheme reads from the same document.
TEST_F(SchemeLoadTest, EveryReloadGivesTheTableAFreshLoadGives) {
    IndexedFiles files;
    for (const char* name : {"audio/sfx/a.ogg", "audio/sfx/b.ogg", "audio/sfx/c.ogg",
                             "audio/sfx/d.ogg", "audio/sfx/vp1_v.ogg", "audio/sfx/vp2_v.ogg",
                             "audio/sfx/vp3_v.ogg", "audio/sfx/vp4_v.ogg", "audio/sfx/vp5_v.ogg"})
        files.Put(name);
    const std::string texts[] = {
        R"(<E Object="Lion" Event="Sick"><O type="trigger" src="a.ogg" volume="80"/>
                                         <O type="loop" src="b.ogg" delay="700"/></E>
           <E PosX="10" PosY="-4.5" Event="Bonus">
             <O type="ambient" src="c.ogg" interval_min="900" interval_max="300"/></E>
           <E Object="Puff" Event="Scared" VoicePack="1"><O type="trigger" src="v.ogg"/></E>)",
        // Fewer elements in another order, an equal key replaced, an option of no kind.
        R"(<E Object="Puff" Event="Scared" VoicePack="1"><O type="trigger" src="v.ogg"/></E>
           <E Object="Lion" Event="Sick"><O type="loop" src="b.ogg" delay="10"/>
                                         <O type="odd" src="a.ogg"/>
                                         <O type="trigger" src="a.ogg" volume="30"/></E>
           <E Object="Puff" Event="Scared"><O type="trigger" src="d.ogg"/></E>)",
        // More elements; each source where another stood before; a missing file.
        R"(<E Object="Ape" Event="Sick"><O type="trigger" src="c.ogg"/></E>
           <E Object="Lion" Event="Sick"><O type="trigger" src="missing.ogg"/>
                                         <O type="trigger" src="d.ogg"/></E>
           <E Object="Lion" Event="Birth"><O type="trigger" src="v.ogg"/></E>
           <E Object="Zebra" Event="Death" VoicePack="1"><O type="trigger" src="v.ogg"/>
                                                         <O type="trigger" src="v.ogg"/></E>
           <E PosX="3" Event="Bonus"><O type="trigger" src="b.ogg"/>
                                     <O type="trigger" src="a.ogg"/></E>)",
        // Empty, then the first shape again.
        "",
    };
    const std::string* order[] = {&texts[0], &texts[1], &texts[2], &texts[0], &texts[3],
                                  &texts[0], &texts[2], &texts[1]};
    for (size_t turn = 0; turn < std::size(order); ++turn) {
        const std::string& text = *order[turn];
        if (turn == 5) {
            // b.ogg changed before this load: it is read anew.
            Sounds().SetLength("audio/sfx/b.ogg", 2.5);
            files.Put("audio/sfx/b.ogg");
        }
        ASSERT_TRUE(Load(text)) << turn;
        TXmlNode document;
        const std::string whole = "<SoundScheme>" + text + "</SoundScheme>";
        document.ParseString(whole.c_str());
        GSoundScheme fresh;
        ASSERT_TRUE(fresh.Load(&document, &mNames));
        const GSoundScheme::Table& reloaded = Scheme().GetTable();
        ASSERT_EQ(reloaded.size(), fresh.GetTable().size()) << turn;
        auto entry = reloaded.begin();
        for (const auto& [key, options] : fresh.GetTable()) {
            const auto& [reloadedKey, reloadedOptions] = *entry++;
            EXPECT_EQ(std::string(reloadedKey.typeName.c_str()), std::string(key.typeName.c_str()));
            EXPECT_EQ(reloadedKey.x, key.x);
            EXPECT_EQ(reloadedKey.y, key.y);
            EXPECT_EQ(reloadedKey.event, key.event);
            ASSERT_EQ(reloadedOptions.size(), options.size()) << turn << " " << key.event;
            for (size_t i = 0; i < options.size(); ++i) {
                const SoundOption& want = options[i];
                const SoundOption& got = reloadedOptions[i];
                EXPECT_EQ(got.kind, want.kind);
                EXPECT_EQ(got.volume, want.volume);
                EXPECT_EQ(got.delay, want.delay);
                EXPECT_EQ(got.intervalMax, want.intervalMax);
                for (int variant = 0; variant < SoundOption::kVariants; ++variant) {
                    ASSERT_NE(got.sounds[variant], nullptr);
                    // Unchanged files give the registry's sound: the same object.
                    EXPECT_EQ(got.sounds[variant], want.sounds[variant])
                        << turn << " " << key.event << " " << i << " " << variant << " "
                        << got.sounds[variant]->GetName().c_str();
                }
            }
        }
        if (turn >= 5) {
            const std::shared_ptr<TSound> b = TSound::Get("audio/sfx/b.ogg?group=1000", true, 1000);
            ASSERT_NE(b, nullptr);
            EXPECT_EQ(b->GetLength(), 2.5f);
        }
    }
}

}  // namespace
}  // namespace gamesound_testing
