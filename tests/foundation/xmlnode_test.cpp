#include "foundation/xml/xmlnode.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "filefixture.h"
#include "foundation/file/inflate.h"
#include "foundation/xml/getchar.h"

namespace {

std::string Text(const str& s) {
    return s.c_str();
}

// Child names of a node in order.
std::vector<std::string> ChildNames(const TXmlNode& node) {
    std::vector<std::string> names;
    for (const TXmlNode* child : node.GetChildren())
        names.push_back(Text(child->GetName()));
    return names;
}

TEST(XmlReaderTest, EmptyElementsWithAndWithoutASpace) {
    TXmlNode doc;
    doc.ParseString("<r><a/><b x=\"1\" /><c>t</c></r><after/>");
    ASSERT_EQ(ChildNames(doc), (std::vector<std::string>{"r", "after"}));
    const TXmlNode* r = doc.FindChild("r");
    ASSERT_EQ(ChildNames(*r), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(r->FindChild("a")->GetChildren().empty());
    EXPECT_EQ(Text(r->FindChild("b")->GetAttribute("x")), "1");
    EXPECT_EQ(Text(r->FindChild("c")->GetText()), "t");
}

TEST(XmlReaderTest, DeclarationDoctypeAndCommentsAreChildlessElements) {
    TXmlNode doc;
    doc.ParseString(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE settings>\n"
        "<!-- a comment -->\n<!--tight-->\n<settings a=\"1\"><!-- x > <inner/> --></settings>");
    EXPECT_EQ(ChildNames(doc),
              (std::vector<std::string>{"?xml", "!DOCTYPE", "!--", "!--tight--", "settings"}));
    const TXmlNode* declaration = doc.GetChildren()[0];
    EXPECT_EQ(Text(declaration->GetAttribute("version")), "1.0");
    EXPECT_EQ(Text(declaration->GetAttribute("encoding")), "UTF-8");
    EXPECT_TRUE(declaration->GetChildren().empty());
    // A ">" inside a comment ends it: what follows is read as content.
    const TXmlNode* settings = doc.FindChild("settings");
    EXPECT_EQ(ChildNames(*settings), (std::vector<std::string>{"!--", "inner"}));
    EXPECT_EQ(Text(settings->GetText()), "-- >");
}

TEST(XmlReaderTest, TextAndValueQuirks) {
    TXmlNode doc;
    doc.ParseString(
        "<e single='a b' bare=5 empty=\"\" dup=\"1\" dup=\"2\" flag>"
        "  two   words  \"quoted   text\" a=b  </e>");
    const TXmlNode* e = doc.FindChild("e");
    ASSERT_NE(e, nullptr);
    // Single quotes are not quotes: the value stops at the blank and keeps its quote.
    EXPECT_EQ(Text(e->GetAttribute("single")), "'a");
    bool quoted = true;
    EXPECT_EQ(Text(e->GetAttribute("bare", &quoted)), "5");
    EXPECT_FALSE(quoted);
    EXPECT_EQ(Text(e->GetAttribute("empty", &quoted)), "");
    EXPECT_TRUE(quoted);
    EXPECT_EQ(Text(e->GetAttribute("dup")), "1");
    EXPECT_EQ(Text(e->GetText()), "two words quoted   text a = b");
    quoted = true;
    EXPECT_EQ(Text(e->GetAttribute("missing", &quoted)), "");
    EXPECT_TRUE(quoted);  // untouched
}

TEST(XmlReaderTest, References) {
    const struct {
        const char* value;
        std::string expected;
    } cases[] = {
        {"&#233;", "\xE9"},
        {"&#195;&#169;", "\xC3\xA9"},
        {"&amp;&lt;&gt;&quot;&apos;", "&<>\"'"},
        {"&#38;amp;", "&amp;"},  // decoded once, left to right
        {"a&b &unknown; &#", "a&b &unknown; &#"},
        {"&#999999999999999999;", "\xFF"},  // low 8 bits, no overflow
        {"&#-23;", "\xE9"},
        {"&#65abc;z", "Az"},
        {"x&#x41;y", "x"},  // no hexadecimal form: the byte 0 ends the text
    };
    for (const auto& c : cases) {
        TXmlNode doc;
        doc.ParseString((std::string("<e v=\"") + c.value + "\"/>").c_str());
        ASSERT_NE(doc.FindChild("e"), nullptr) << c.value;
        EXPECT_EQ(Text(doc.FindChild("e")->GetAttribute("v")), c.expected) << c.value;
    }
    // Text starting with a reference is text, even "&lt;".
    TXmlNode doc;
    doc.ParseString("<e>&lt;b&gt; x</e>");
    EXPECT_EQ(Text(doc.FindChild("e")->GetText()), "<b> x");
    EXPECT_TRUE(doc.FindChild("e")->GetChildren().empty());
}

TEST(XmlReaderTest, EndTagsAreNotMatchedAndUnterminatedInputKeepsWhatWasRead) {
    TXmlNode doc;
    doc.ParseString("<a><b></x><c>text");
    const TXmlNode* a = doc.FindChild("a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(ChildNames(*a), (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(Text(a->FindChild("c")->GetText()), "text");

    TXmlNode cut;
    cut.ParseString("<a x=\"1\" y=");
    ASSERT_NE(cut.FindChild("a"), nullptr);
    EXPECT_EQ(Text(cut.FindChild("a")->GetAttribute("x")), "1");
}

TEST(XmlReaderTest, MultiByteCharactersAreReadWhole) {
    // The bytes after a lead byte belong to its character, whatever they are: the "<" after
    // 0xC3 is not markup.
    TXmlNode doc;
    doc.ParseString("<e>caf\xC3\xA9 \xC3<b/></e>");
    const TXmlNode* e = doc.FindChild("e");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(Text(e->GetText()), "caf\xC3\xA9 \xC3<b / >");
    EXPECT_TRUE(e->GetChildren().empty());
}

// Records what the parser tells a node, and builds its children as recorders too.
class Recorder : public TXmlNode {
public:
    explicit Recorder(std::vector<std::string>* events, const char* name = "")
        : TXmlNode(name), mEvents(events) {}
    TXmlNode* AddChild(const str& name) override {
        mEvents->push_back("child " + Text(name));
        return AdoptChild(new Recorder(mEvents, name.c_str()));
    }
    void EndElement(const str& token) override { mEvents->push_back("end " + Text(token)); }
    void AppendText(const str& token, int length) override {
        mEvents->push_back("text " + Text(token) + " " + std::to_string(length));
    }
    void AddAttribute(const str& name, const str& value, bool quoted) override {
        mEvents->push_back("attr " + Text(name) + "=" + Text(value) + (quoted ? " q" : ""));
    }

private:
    std::vector<std::string>* mEvents;
};

TEST(XmlReaderTest, ParserHooksSeeTheDocumentAsItIsRead) {
    std::vector<std::string> events;
    Recorder doc(&events);
    doc.ParseString("<a k=v><b/>hi</a>");
    EXPECT_EQ(events, (std::vector<std::string>{"child a", "attr k=v", "child b", "end b",
                                                "text hi 2", "end /a"}));
    EXPECT_EQ(ChildNames(*doc.FindChild("a")), (std::vector<std::string>{"b"}));
}

// The program's new attributes reach a derived class as the reader's do; a replaced one does not.
TEST(XmlNodeTest, SetAttributeTellsADerivedClassOfWhatItAdds) {
    std::vector<std::string> events;
    Recorder node(&events, "n");
    node.SetAttribute("k", "v");
    node.SetAttributeInt("i", -12);
    node.SetAttribute(str("s"), str("w"));
    node.SetAttributeInt(str("j"), 0);
    EXPECT_EQ(events,
              (std::vector<std::string>{"attr k=v q", "attr i=-12 q", "attr s=w q", "attr j=0 q"}));
}

// A child added by a name as text reaches a derived class as one added by a str does.
TEST(XmlNodeTest, AddChildByTextTellsADerivedClass) {
    std::vector<std::string> events;
    Recorder node(&events, "n");
    TXmlNode* child = node.AddChild("c");
    ASSERT_NE(child, nullptr);
    child->AddChild("d");
    node.AddChild(str("e"));
    EXPECT_EQ(events, (std::vector<std::string>{"child c", "child d", "child e"}));
    EXPECT_EQ(ChildNames(node), (std::vector<std::string>{"c", "e"}));
}

// FindChild by a name as text finds what FindChild by a str finds: among names the reader
// interned (one holding a NUL, which reads as the text before it), names the program added in
// the tree's arena and on the heap, and for prefixes, longer names and missing ones.
TEST(XmlNodeTest, FindChildByTextMatchesFindChildByStr) {
    TXmlNode parsed;
    parsed.ParseString("<r><ab/><a/><a x=1/><b&#0;c/><abc/><B/></r>");
    TXmlNode* read = parsed.FindChild("r");
    ASSERT_NE(read, nullptr);
    TXmlNode heap("r");
    TXmlNode arena("r");
    arena.UseArena();
    for (TXmlNode* built : {&heap, &arena})
        for (const char* name : {"ab", "a", "a", "b", "abc", "B"})
            built->AddChild(name);
    read->AddChild("late");
    heap.AddChild(str("late"));
    arena.AddChild("late");
    for (const TXmlNode* node : {read, &heap, &arena}) {
        for (const char* name : {"a", "ab", "abc", "abcd", "b", "B", "c", "late", "lat", ""}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(node->FindChild(name), node->FindChild(str(name)));
        }
        EXPECT_NE(node->FindChild("a"), nullptr);
        EXPECT_EQ(node->FindChild("a"), node->GetChildren()[1]);
        EXPECT_EQ(node->FindChild("b"), node->GetChildren()[3]);
        EXPECT_EQ(node->FindChild("late"), node->GetChildren().back());
    }
    EXPECT_EQ(Text(arena.ToString()), Text(heap.ToString()));
}

TEST(XmlReaderTest, CharacterSources) {
    const char text[] = "<a>x</a>";
    TGetCharString source(text, 8);
    EXPECT_EQ(source.UngetChar('z'), -1);
    EXPECT_EQ(source.GetChar(), '<');
    EXPECT_EQ(source.UngetChar('<'), '<');
    TXmlNode fromString;
    fromString.Parse(source);
    EXPECT_EQ(source.GetChar(), -1);
    source.Rewind();
    EXPECT_EQ(source.GetChar(), '<');

    TGetCharFile missing("no/such/file.xml");
    EXPECT_FALSE(missing.IsOpen());
    EXPECT_EQ(missing.GetChar(), -1);
    EXPECT_EQ(missing.UngetChar('a'), -1);
    EXPECT_EQ(Text(fromString.ToString()), "<>\n    <a>\n    x\n    </a>\n</>\n");
}

TEST(XmlWriterTest, FiveLineWorld) {
    TXmlNode world("World");
    world.SetAttributeInt("CurrentTime", 10);
    world.AddChild("GlobalData");
    EXPECT_EQ(Text(world.ToString()),
              "<World\n"
              "    CurrentTime=\"10\">\n"
              "    <GlobalData>\n"
              "    </GlobalData>\n"
              "</World>\n");
}

TEST(XmlWriterTest, TextAttributesEscapingAndBareValues) {
    TXmlNode doc;
    doc.ParseString("<n bare=5 q=\"caf\xC3\xA9 &lt;&amp;&gt;\">\tline\x01 'x' </n>");
    TXmlNode* n = doc.FindChild("n");
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(Text(n->ToString()),
              "<n\n"
              "    bare=5\n"
              "    q=\"caf&#195;&#169; &lt;&amp;&gt;\">\n"
              "line&#1; &apos;x&apos;\n"
              "</n>\n");
    n->SetAttribute("bare", "6");  // the program's values are quoted
    EXPECT_NE(Text(n->ToString()).find("bare=\"6\""), std::string::npos);
    TXmlNode e("e");
    e.SetAttribute("v", "\xE9");
    EXPECT_EQ(Text(e.ToString()), "<e\n    v=\"&#233;\">\n</e>\n");
}

// References at either end of a value, side by side and between plain runs: no plain byte is
// lost, doubled or moved past a reference.
TEST(XmlWriterTest, ReferencesAtEveryPlaceInAValue) {
    const struct {
        const char* value;
        const char* written;
    } cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"<a", "&lt;a"},
        {"a>", "a&gt;"},
        {"&", "&amp;"},
        {"\"'", "&quot;&apos;"},
        {"a\x1F\x7F\x80" "b", "a&#31;\x7F&#128;b"},
        {"x&y<z", "x&amp;y&lt;z"},
        {"\tab\xFF", "&#9;ab&#255;"},
    };
    for (const auto& c : cases) {
        TXmlNode e("e");
        e.SetAttribute("v", c.value);
        EXPECT_EQ(Text(e.ToString()), std::string("<e\n    v=\"") + c.written + "\">\n</e>\n")
            << "value " << c.value;
    }
}

// Every byte the writer escapes, alone and at each place of plain runs long and short, in values,
// texts and names: nothing plain is lost or doubled around it, and a NUL ends what is written.
TEST(XmlWriterTest, EscapesAtEveryPlaceOfLongRuns) {
    const auto escaped = [](const std::string& bytes) {
        std::string out;
        for (unsigned char c : bytes) {
            if (c == 0) break;
            if (c == '&') {
                out += "&amp;";
            } else if (c == '<') {
                out += "&lt;";
            } else if (c == '>') {
                out += "&gt;";
            } else if (c == '"') {
                out += "&quot;";
            } else if (c == '\'') {
                out += "&apos;";
            } else if (c < 0x20 || c >= 0x80) {
                out += "&#" + std::to_string(c) + ";";
            } else {
                out += static_cast<char>(c);
            }
        }
        return out;
    };
    const char specials[] = {'&', '<', '>', '"', '\'', '\x01', '\x1F', '\x7F', '\x80', '\xFF', ' '};
    for (size_t length = 1; length <= 20; ++length) {
        for (size_t at = 0; at < length; ++at) {
            for (char special : specials) {
                std::string value(length, 'a');
                value[at] = special;
                value[length - 1 - at] = 'z';
                TXmlNode e("e");
                e.SetAttribute("v", value.c_str());
                e.AppendText(value.c_str(), static_cast<int>(value.size()));
                const std::string expected = "<e\n    v=\"" + escaped(value) + "\">\n" +
                                             escaped(value) + "\n</e>\n";
                ASSERT_EQ(Text(e.ToString()), expected) << "length " << length << " at " << at;
            }
        }
    }
    // A NUL ends a value read from a reference, wherever it stands in a long run.
    TXmlNode doc;
    doc.ParseString("<e v=\"abcdefghij&#0;klmnop\" w=\"abcdefghijklmnopqr&#0;\"/>");
    EXPECT_EQ(Text(doc.FindChild("e")->ToString()),
              "<e\n    v=\"abcdefghij\"\n    w=\"abcdefghijklmnopqr\">\n</e>\n");
    // Names read from a document are escaped at every node that bears them, the first and later.
    TXmlNode names;
    names.ParseString("<a&#1;b x'y=\"1\"/><a&#1;b x'y=\"2\" plain=\"3\"/>");
    ASSERT_EQ(names.GetChildren().size(), 2u);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const std::string written = Text(names.GetChildren()[static_cast<size_t>(i)]->ToString());
        EXPECT_EQ(written.substr(0, 4), "<a\x01" "b");
        EXPECT_NE(written.find("x&apos;y=\"" + std::to_string(i + 1) + "\""), std::string::npos);
        EXPECT_NE(written.find("</a&#1;b>"), std::string::npos);
    }
}

TEST(XmlNodeTest, TreeOperations) {
    TXmlNode root("root");
    TXmlNode* a = root.AddChild("a");
    root.AddChild("b");
    root.AddChild("a");
    EXPECT_EQ(root.FindChild("a"), a);
    EXPECT_EQ(root.FindChild("A"), nullptr);
    str name;
    TXmlNode* node = nullptr;
    std::vector<std::string> seen;
    root.ResetChildren();
    while (root.GetNextChild(name, node))
        seen.push_back(Text(name));
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "b", "a"}));
    root.RemoveChild(a);
    root.RemoveChild(nullptr);
    EXPECT_EQ(ChildNames(root), (std::vector<std::string>{"b", "a"}));

    root.SetAttribute("x", "1");
    root.SetAttributeInt("y", -2);
    root.SetAttribute("x", "3");
    str value;
    seen.clear();
    root.ResetAttributes();
    while (root.GetNextAttribute(name, value))
        seen.push_back(Text(name) + "=" + Text(value));
    EXPECT_EQ(seen, (std::vector<std::string>{"x=3", "y=-2"}));
}

// The view of an attribute is the value GetAttribute gives (by literal name or by str), for names the reader interned, names
// the program set, values in the document's text and values of the node's own; the views by
// position are what a walk with GetNextAttribute gives.
TEST(XmlNodeTest, AttributeViewsMatchTheAttributes) {
    const std::string text =
        "<e a=\"1\" ab=\"2\" dup=\"first\" dup=\"second\" empty=\"\" bare=5 single='x' "
        "cut=\"x&#0;y\" long=\"" +
        std::string(300, 'v') + "\"/>";
    TXmlNode doc;
    doc.ParseString(text.c_str());
    TXmlNode* e = doc.FindChild("e");
    ASSERT_NE(e, nullptr);
    e->SetAttribute("ab", "changed");
    e->SetAttribute("added", "own");
    e->AddAttribute("later", "3", false);
    TXmlNode heap("heap");
    heap.SetAttribute("a", "on the heap");
    heap.SetAttribute("abc", "");
    const char* names[] = {"a",    "ab",    "abc",   "dup",     "empty", "bare", "single", "cut",
                           "long", "added", "later", "missing", "",      "A",    "d",      "dupe"};
    for (const TXmlNode* node :
         {static_cast<const TXmlNode*>(e), static_cast<const TXmlNode*>(&heap)}) {
        for (const char* name : names) {
            const std::string_view view = node->GetAttributeView(name);
            EXPECT_EQ(std::string(view), Text(node->GetAttribute(name))) << name;
            // By literal and by str alike, quotes included.
            bool quotedByText = false;
            bool quotedByStr = true;
            EXPECT_EQ(Text(node->GetAttribute(name, &quotedByText)),
                      Text(node->GetAttribute(str(name), &quotedByStr)))
                << name;
            if (!view.empty()) {
                EXPECT_EQ(quotedByText, quotedByStr) << name;
            }
        }
    }
    // By position: the names and values of a walk with GetNextAttribute, then nothing.
    for (TXmlNode* node : {e, &heap}) {
        str name;
        str value;
        node->ResetAttributes();
        uint32_t index = 0;
        while (node->GetNextAttribute(name, value)) {
            EXPECT_EQ(std::string(node->GetAttributeNameView(index)), Text(name)) << index;
            EXPECT_EQ(std::string(node->GetAttributeValueView(index)), Text(value)) << index;
            ++index;
        }
        EXPECT_EQ(node->GetAttributeCount(), index);
        EXPECT_EQ(node->GetAttributeNameView(index), "");
        EXPECT_EQ(node->GetAttributeValueView(index), "");
    }
    EXPECT_EQ(e->GetAttributeView("dup"), "first");
    EXPECT_EQ(e->GetAttributeView("cut"), "x");
    EXPECT_EQ(e->GetAttributeView("ab"), "changed");
    EXPECT_EQ(heap.GetAttributeView("a"), "on the heap");

    // A name read with a NUL byte in it answers to what comes before the NUL, as its str does.
    TXmlNode nul;
    const char withNul[] = "<e n\0x=\"v\"/>";
    nul.ParseString(withNul, sizeof withNul - 1);
    ASSERT_NE(nul.FindChild("e"), nullptr);
    EXPECT_EQ(Text(nul.FindChild("e")->GetAttribute("n")), "v");
    EXPECT_EQ(Text(nul.FindChild("e")->GetAttribute(str("n"))), "v");
    EXPECT_EQ(nul.FindChild("e")->GetAttributeView("n"), "v");
    EXPECT_EQ(nul.FindChild("e")->GetAttributeView("nx"), "");
    EXPECT_EQ(nul.FindChild("e")->GetAttributeNameView(0), "n");
}

// A look-up by name finds what a walk by position finds first, for nodes of many names (more than
// a node's 64 name bits tell apart) that came by every road: read, set, set as a number, added,
// on the heap and in an arena, with names that differ in one byte, in length, or not at all; and
// a name no attribute has is not found.
TEST(XmlNodeTest, LookUpsFindTheFirstOfManyNames) {
    std::vector<std::string> names;
    for (int i = 0; i < 90; ++i)
        names.push_back("Name" + std::to_string(i % 30) + (i % 3 == 0 ? "" : "Longer" + std::to_string(i)));
    names.push_back("x");
    names.push_back("xy");
    names.push_back("SameLengthA");
    names.push_back("SameLengthB");
    std::string document = "<e";
    for (size_t i = 0; i < names.size(); i += 2)
        document += " " + names[i] + "=\"r" + std::to_string(i) + "\"";
    document += "/>";
    TXmlNode doc;
    doc.ParseString(document.c_str());
    TXmlNode heap("heap");
    TXmlNode placed("placed");
    placed.UseArena();
    std::vector<TXmlNode*> nodes = {doc.FindChild("e"), &heap, placed.AddChild("child"), &placed};
    for (TXmlNode* node : nodes) {
        for (size_t i = 1; i < names.size(); i += 2) {
            if (i % 4 == 1) {
                node->SetAttributeInt(names[i].c_str(), static_cast<int>(i));
            } else if (i % 4 == 3) {
                node->SetAttribute(str(names[i].c_str()), "s");
            }
        }
        node->AddAttribute("x", "second x", true);
        node->SetAttribute("Name7", "set again");
    }
    std::vector<std::string> queries = names;
    for (const char* missing : {"", "y", "Name", "Name30", "SameLengthC", "xyz", "name7", "Name7Longer"})
        queries.push_back(missing);
    for (const TXmlNode* node : nodes) {
        SCOPED_TRACE(Text(node->GetName()));
        for (const std::string& query : queries) {
            std::string first;
            bool found = false;
            for (uint32_t i = 0; i < node->GetAttributeCount() && !found; ++i) {
                if (node->GetAttributeNameView(i) == query) {
                    first = std::string(node->GetAttributeValueView(i));
                    found = true;
                }
            }
            EXPECT_EQ(std::string(node->GetAttributeView(query)), first) << query;
            EXPECT_EQ(Text(node->GetAttribute(query.c_str())), first) << query;
        }
    }
}

// The value of the first attribute named query, by a walk by position; empty without one.
std::string FirstByWalk(const TXmlNode& node, std::string_view query) {
    for (uint32_t i = 0; i < node.GetAttributeCount(); ++i)
        if (node.GetAttributeNameView(i) == query) return std::string(node.GetAttributeValueView(i));
    return "";
}

// Lookups on the attributes of a read tag, in the order they stand, backwards, in a shuffled
// order and again, find what a walk by position finds first: for a tag of distinct names, one
// that repeats a name (at once, far apart, or as a name holding a NUL, which reads as the text
// before it), a tag read after hundreds of other names, and a read tag given more attributes.
TEST(XmlNodeTest, LookUpsOnAReadTagFindTheFirstInAnyOrder) {
    std::string many = "<r>";
    for (int i = 0; i < 700; ++i)
        many += "<o n" + std::to_string(i) + "=\"" + std::to_string(i) + "\"/>";
    const std::string tags =
        "<d a=\"1\" b=\"2\" c=\"3\" dd=\"4\" e=\"5\" f=\"6\"/>"
        "<twice a=\"1\" b=\"2\" a=\"3\" c=\"4\" b=\"5\"/>"
        "<nul a&#0;x=\"1\" b=\"2\" a=\"3\" a&#0;y=\"4\"/>"
        "<late a=\"1\" b=\"2\"/>";
    const std::vector<std::string> queries = {"a", "b", "c", "dd", "e", "f", "g", "", "d"};
    std::mt19937 shuffle(7);
    for (const std::string& text : {"<r>" + tags + "</r>", many + tags + "</r>"}) {
        TXmlNode doc;
        doc.ParseString(text.c_str());
        TXmlNode* root = doc.FindChild("r");
        ASSERT_NE(root, nullptr);
        root->FindChild("late")->SetAttribute("a", "again");
        root->FindChild("late")->SetAttribute("c", "added");
        root->FindChild("late")->AddAttribute("b", "second b", true);
        for (const char* name : {"d", "twice", "nul", "late"}) {
            const TXmlNode* node = root->FindChild(name);
            ASSERT_NE(node, nullptr) << name;
            std::vector<std::string> order = queries;
            for (int round = 0; round < 4; ++round) {
                if (round == 1) std::reverse(order.begin(), order.end());
                if (round >= 2) std::shuffle(order.begin(), order.end(), shuffle);
                for (const std::string& query : order)
                    EXPECT_EQ(std::string(node->GetAttributeView(query)), FirstByWalk(*node, query))
                        << name << " " << query << " round " << round;
            }
        }
        EXPECT_EQ(FirstByWalk(*root->FindChild("twice"), "b"), "2");
        EXPECT_EQ(FirstByWalk(*root->FindChild("nul"), "a"), "1");
        EXPECT_EQ(FirstByWalk(*root->FindChild("late"), "a"), "again");
    }
}

TEST(XmlNodeTest, RemovingChildrenDuringAWalkVisitsEveryChild) {
    // Each row: the children, the names removed as the walk meets them.
    const struct {
        std::vector<std::string> children;
        std::string removed;
        std::vector<std::string> visited;
        std::vector<std::string> left;
    } cases[] = {
        {{"a", "x", "b", "x", "x", "c"}, "x", {"a", "x", "b", "x", "x", "c"}, {"a", "b", "c"}},
        {{"x", "x"}, "x", {"x", "x"}, {}},
        {{"a", "b"}, "b", {"a", "b"}, {"a"}},
    };
    for (const auto& c : cases) {
        TXmlNode root("root");
        for (const std::string& name : c.children)
            root.AddChild(name.c_str());
        std::vector<std::string> visited;
        str name;
        TXmlNode* node = nullptr;
        root.ResetChildren();
        while (root.GetNextChild(name, node)) {
            visited.push_back(Text(name));
            if (Text(name) == c.removed) root.RemoveChild(node);
        }
        EXPECT_EQ(visited, c.visited);
        EXPECT_EQ(ChildNames(root), c.left);
    }
    // Removing a child the walk has not reached yet leaves the walk where it was.
    TXmlNode root("root");
    root.AddChild("a");
    root.AddChild("b");
    TXmlNode* c = root.AddChild("c");
    str name;
    TXmlNode* node = nullptr;
    root.ResetChildren();
    ASSERT_TRUE(root.GetNextChild(name, node));
    root.RemoveChild(c);
    ASSERT_TRUE(root.GetNextChild(name, node));
    EXPECT_EQ(Text(name), "b");
    EXPECT_FALSE(root.GetNextChild(name, node));
}

// Random trees within what the format carries: names from [A-Za-z_][A-Za-z0-9_.-]*, texts of
// words without "=" joined by single spaces, attribute values of any bytes but NUL.
class RandomTree {
public:
    explicit RandomTree(uint32_t seed) : mRandom(seed) {}

    void Fill(TXmlNode* node, int depth) {
        const int attributes = Pick(4);
        for (int i = 0; i < attributes; ++i)
            node->SetAttribute(Name().c_str(), Value().c_str());
        if (Pick(2) == 0) {
            const int words = 1 + Pick(4);
            std::string text;
            for (int i = 0; i < words; ++i)
                text += (i > 0 ? " " : "") + Word();
            node->AppendText(text.c_str(), static_cast<int>(text.size()));
        }
        const int children = depth < 4 ? Pick(4) : 0;
        for (int i = 0; i < children; ++i)
            Fill(node->AddChild(Name().c_str()), depth + 1);
    }

private:
    int Pick(int n) { return static_cast<int>(mRandom() % static_cast<uint32_t>(n)); }
    std::string Name() {
        static const char first[] = "ABCXYZabcxyz_";
        static const char rest[] = "ABCabcz019_.-";
        std::string name(1, first[Pick(sizeof first - 1)]);
        for (int i = Pick(6); i > 0; --i)
            name += rest[Pick(sizeof rest - 1)];
        return name;
    }
    std::string Word() {
        std::string word;
        for (int i = 1 + Pick(6); i > 0; --i) {
            char c;
            do {
                c = static_cast<char>(1 + Pick(255));
            } while (c == '=' || c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' ||
                     c == '\f');
            word += c;
        }
        return word;
    }
    std::string Value() {
        std::string value;
        for (int i = Pick(8); i > 0; --i)
            value += static_cast<char>(1 + Pick(255));
        return value;
    }
    std::mt19937 mRandom;
};

TEST(XmlRoundTripTest, RandomTreesSurviveAWriteAndARead) {
    for (uint32_t seed = 1; seed <= 200; ++seed) {
        TXmlNode root("Root");
        RandomTree(seed).Fill(&root, 0);
        const str first = root.ToString();
        TXmlNode doc;
        doc.ParseString(first.c_str());
        ASSERT_EQ(doc.GetChildren().size(), 1u) << "seed " << seed;
        EXPECT_EQ(Text(doc.GetChildren()[0]->ToString()), Text(first)) << "seed " << seed;
    }
}

std::string Compressed(const std::string& text, int32_t packedDelta = 0,
                       int32_t unpackedDelta = 0) {
    uLongf packedSize = compressBound(text.size());
    std::string packed(packedSize, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
             reinterpret_cast<const Bytef*>(text.data()), text.size());
    packed.resize(packedSize);
    std::string out = "ZXML";
    auto put = [&out](int32_t v) {
        for (int i = 0; i < 4; ++i)
            out += static_cast<char>(static_cast<uint32_t>(v) >> (8 * i));
    };
    put(static_cast<int32_t>(packed.size()) + packedDelta);
    put(static_cast<int32_t>(text.size()) + unpackedDelta);
    return out + packed;
}

using XmlFileTest = FileLayerTest;

const char kSettings[] =
    "<?xml version=\"1.0\"?>\n<settings>\n  <gamename>Umbrava</gamename>\n"
    "  <item id=\"1\" v='x'>caf\xC3\xA9</item>\n</settings>\n";

TEST_F(XmlFileTest, CompressedFilesLoadLikePlainOnes) {
    Put("assets/plain.xml", kSettings);
    Put("assets/packed.xml", Compressed(kSettings));
    ScanAssetFolder("", "assets");
    TXmlNode plain;
    plain.LoadFile("plain.xml");
    TXmlNode packed;
    packed.LoadFile("PACKED.xml");
    ASSERT_NE(plain.FindChild("settings"), nullptr);
    EXPECT_EQ(Text(packed.ToString()), Text(plain.ToString()));
    // The file source, stepping back by seeking, reads the same tree.
    TGetCharFile source("plain.xml");
    TXmlNode fromFile;
    fromFile.Parse(source);
    EXPECT_EQ(Text(fromFile.ToString()), Text(plain.ToString()));

    const std::string bytes = Compressed(kSettings);
    TXmlNode inMemory;
    inMemory.ParseString(bytes.data(), bytes.size());
    EXPECT_EQ(Text(inMemory.ToString()), Text(plain.ToString()));
    // Without the length the compressed bytes stop at their first NUL: nothing loads.
    TXmlNode cut;
    cut.ParseString(bytes.c_str());
    EXPECT_TRUE(cut.GetChildren().empty());

    TXmlNode missing;
    missing.LoadFile("missing.xml");
    EXPECT_EQ(missing.FindChild("settings"), nullptr);
    EXPECT_TRUE(missing.GetChildren().empty());
}

TEST_F(XmlFileTest, MalformedCompressedDataLoadsNothing) {
    std::string damaged = Compressed(kSettings);
    damaged[20] = static_cast<char>(damaged[20] ^ 0x55);
    std::string negative = Compressed(kSettings);
    negative[7] = '\x80';
    const struct {
        const char* what;
        std::string bytes;
        const char* logged;
    } cases[] = {
        {"header cut short", std::string("ZXML\x05\0\0\0", 8), "ZXML data cut short"},
        {"packed size past the data", Compressed(kSettings, 1), "ZXML sizes out of range"},
        {"negative packed size", negative, "ZXML sizes out of range"},
        {"unpacked size too large", Compressed(kSettings, 0, 64 * 1024 * 1024),
         "ZXML sizes out of range"},
        {"negative unpacked size", Compressed(kSettings, 0, -1000), "ZXML sizes out of range"},
        {"unpacked size too small", Compressed(kSettings, 0, -1), "does not inflate"},
        {"stream cut short", Compressed(kSettings, -4), "does not inflate"},
        {"damaged stream", damaged, "does not inflate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Put("assets/bad.xml", c.bytes);
        ScanAssetFolder("", "assets");
        TXmlNode doc;
        doc.LoadFile("bad.xml");
        EXPECT_TRUE(doc.GetChildren().empty());
        EXPECT_EQ(doc.GetText().Length(), 0u);
        EXPECT_NE(LogText().find(c.logged), std::string::npos) << LogText();
    }
    // A larger unpacked size than needed is fine: only the bytes produced are read.
    TXmlNode roomy;
    const std::string bytes = Compressed(kSettings, 0, 100);
    roomy.ParseString(bytes.data(), bytes.size());
    EXPECT_NE(roomy.FindChild("settings"), nullptr);
}

TEST_F(XmlFileTest, NestingDeeperThanTheLimitStopsThere) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "<d>";
    text += "<never/>";
    TXmlNode doc;
    doc.ParseString(text.c_str());
    int depth = 0;
    const TXmlNode* node = &doc;
    while (!node->GetChildren().empty()) {
        ASSERT_EQ(node->GetChildren().size(), 1u);
        node = node->GetChildren()[0];
        ++depth;
    }
    EXPECT_EQ(depth, TXmlNode::kMaxDepth + 1);  // the element that went too deep is kept, empty
    EXPECT_NE(LogText().find("XML nested deeper than 4096 levels"), std::string::npos);
}

TEST(InflateTest, StatusMapping) {
    const std::string text(1000, 'a');
    uLongf packedSize = compressBound(text.size());
    std::vector<unsigned char> packed(packedSize);
    compress(packed.data(), &packedSize, reinterpret_cast<const Bytef*>(text.data()), text.size());
    std::vector<unsigned char> out(2000);

    unsigned long length = out.size();
    EXPECT_EQ(Inflate(out.data(), &length, packed.data(), packedSize), Z_OK);
    EXPECT_EQ(length, 1000u);
    length = 10;
    EXPECT_EQ(Inflate(out.data(), &length, packed.data(), packedSize), Z_BUF_ERROR);
    length = out.size();
    EXPECT_EQ(Inflate(out.data(), &length, packed.data(), packedSize - 3), Z_DATA_ERROR);
    // A stream that asks for a preset dictionary.
    const unsigned char dictionary[] = {0x78, 0xBB, 0x00, 0x00, 0x00, 0x01, 0x03, 0x00};
    length = out.size();
    EXPECT_EQ(Inflate(out.data(), &length, dictionary, sizeof dictionary), Z_DATA_ERROR);
    length = out.size();
    const unsigned char garbage[] = {1, 2, 3, 4};
    EXPECT_EQ(Inflate(out.data(), &length, garbage, sizeof garbage), Z_DATA_ERROR);
}

}  // namespace
