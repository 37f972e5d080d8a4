// The owning, keyed item list, and the named parameters.
#include "gv/gvconteiner.h"
#include "gv/gvparams.h"
#include "gv/keyindex.h"
#include "gvfixture.h"

namespace {

using gv_test::GvTest;
using gv_test::Text;

// An item with a key read from "key"; it fails to load with "bad", refuses to copy with "nocopy".
struct Item : GVBase {
    // Each Item adds one to alive and its destructor takes one off, so the tests can check that
    // the container deletes every item it owns exactly once. The kind passed to GVBase is kEffect.
    Item() : GVBase(kEffect) { ++alive; }
    ~Item() override { --alive; }
    // The base Load runs first, and its failure returns before the key is read. The owner is
    // recorded so the test can check that the container passes itself. An item with a non-empty
    // "bad" still gets its key but reports failure, which leaves the container to discard it.
    bool Load(TXmlNode* node, GVBase* owner) override {
        if (!GVBase::Load(node, owner)) return false;
        key = node->GetAttribute("key");
        loadedBy = owner;
        return node->GetAttribute("bad").Length() == 0;
    }
    bool Save(TXmlNode*) override { return true; }
    // Returning nullptr is a refusal. Otherwise only the key is copied, and the target is taken to
    // be an Item through the static_cast.
    GVBase* CopyTo(GVBase* target) override {
        if (key == "nocopy") return nullptr;
        static_cast<Item*>(target)->key = key;
        return target;
    }
    str key;
    GVBase* loadedBy = nullptr;
    // The count is shared by every test in the program, so an exact expected value holds only if
    // earlier tests left it back at zero.
    static inline int alive = 0;
};

struct Items : GVConteiner<Item, str> {
    explicit Items(const char* itemName) : GVConteiner<Item, str>(kEffects, itemName) {}
    // The container indexes each item under this key. Find answers with the position of the first
    // item that holds it.
    str GetKey(const Item* item) const override { return item->key; }
};

class GvConteinerTest : public GvTest {};

TEST_F(GvConteinerTest, LoadTakesItemElementsInOrderAndAppends) {
    Items items("it");
    // A null node fails, and so does a node whose children are all named other than "it". Neither
    // adds anything.
    EXPECT_FALSE(items.Load(nullptr, nullptr));
    EXPECT_FALSE(items.Load(Parse("<l><other key=\"a\"/><x/></l>"), nullptr));
    EXPECT_EQ(items.GetCount(), 0);

    ASSERT_TRUE(items.Load(
        Parse("<l><it key=\"a\"/><other key=\"z\"/><it key=\"b\" bad=\"1\"/><it key=\"c\"/></l>"),
        nullptr));
    // Trace of the load: "a" is kept, "other" is skipped by its name, "b" loads but reports
    // failure and is dropped, and "c" is kept, which gives two items.
    ASSERT_EQ(items.GetCount(), 2);
    EXPECT_EQ(Text(items.GetAt(0)->key), "a");
    EXPECT_EQ(Text(items.GetAt(1)->key), "c");
    EXPECT_EQ(items.GetAt(0)->loadedBy, &items);
    EXPECT_EQ(Item::alive, 2);  // the failed item was deleted

    // A second load appends; a load that finds nothing still answers for what is held.
    ASSERT_TRUE(items.Load(Parse("<l><it key=\"d\"/></l>"), nullptr));
    EXPECT_TRUE(items.Load(Parse("<l/>"), nullptr));
    ASSERT_EQ(items.GetCount(), 3);
    EXPECT_EQ(Text(items.GetAt(2)->key), "d");

    // Saving writes nothing.
    EXPECT_FALSE(items.Save(Element("l")));

    // An empty item name takes every child.
    Items all("");
    // With no item name, both <p> and <q> are loaded although their names differ.
    ASSERT_TRUE(all.Load(Parse("<l><p key=\"1\"/><q key=\"2\"/></l>"), nullptr));
    EXPECT_EQ(all.GetCount(), 2);

    items.Clear();
    all.Clear();
    EXPECT_EQ(Item::alive, 0);
    // Clear empties the key index as well as the list, so even the first key loaded is no longer
    // found.
    EXPECT_EQ(items.Find("a"), -1);
}

TEST_F(GvConteinerTest, AddKeepsOnePointerAndTheFirstOfAKey) {
    {
        Items items("it");
        Item* first = new Item();
        first->key = "k";
        Item* second = new Item();
        second->key = "k";
        Item* other = new Item();
        other->key = "m";
        // Adding the same pointer twice stores it once. The second item with key "k" is still
        // stored, yet Find keeps pointing at the first.
        items.Add(first);
        items.Add(first);
        items.Add(second);
        items.Add(other);
        ASSERT_EQ(items.GetCount(), 3);
        EXPECT_EQ(items.GetAt(0), first);
        EXPECT_EQ(items.GetAt(1), second);
        EXPECT_EQ(items.Find("k"), 0);
        EXPECT_EQ(items.Find("m"), 2);
        EXPECT_EQ(Item::alive, 3);
    }
    EXPECT_EQ(Item::alive, 0);  // the destructor deleted each once
}

TEST_F(GvConteinerTest, CopyToAppendsClonesAndSkipsRefusals) {
    Items from("it");
    ASSERT_TRUE(from.Load(Parse("<l><it key=\"a\"/><it key=\"nocopy\"/><it key=\"b\"/></l>"),
                          nullptr));
    Items to("it");
    ASSERT_TRUE(to.Load(Parse("<l><it key=\"old\"/></l>"), nullptr));
    // CopyTo returns its target and appends clones after what the target already held. "nocopy" is
    // refused and left out, so 1 + 2 items remain.
    ASSERT_EQ(from.CopyTo(&to), &to);
    ASSERT_EQ(to.GetCount(), 3);
    EXPECT_EQ(Text(to.GetAt(0)->key), "old");
    EXPECT_EQ(Text(to.GetAt(1)->key), "a");
    EXPECT_EQ(Text(to.GetAt(2)->key), "b");
    EXPECT_NE(to.GetAt(1), from.GetAt(0));

    // Into itself: each item once more, not endlessly.
    ASSERT_EQ(to.CopyTo(&to), &to);
    // Three items become six, so the copy covers only the items present when it started.
    EXPECT_EQ(to.GetCount(), 6);
}

// Share discards the receiver's own entries and views the other index's entries. The first side to
// change gets its own copy, while the others keep sharing the old entries.
TEST(KeyIndexTest, ASharedIndexIsCopiedBeforeEitherSideChangesIt) {
    GVKeyIndex<int> original;
    original.Enter(5, 0);
    original.Enter(2, 1);
    original.Enter(5, 2);  // the first of a key stays
    GVKeyIndex<int> clone;
    clone.Enter(9, 0);
    clone.Share(original);
    EXPECT_TRUE(clone.SharesWith(original));
    EXPECT_EQ(clone.Size(), 2u);
    EXPECT_EQ(clone.Find(5), 0);
    EXPECT_EQ(clone.Find(2), 1);
    EXPECT_EQ(clone.Find(9), -1);  // what it held before is gone

    GVKeyIndex<int> second;
    second.Share(clone);
    EXPECT_TRUE(second.SharesWith(original));
    // Entering into original parts it from clone, while clone and second still share the entries
    // from before.
    original.Enter(7, 3);
    EXPECT_FALSE(original.SharesWith(clone));
    EXPECT_EQ(original.Find(7), 3);
    EXPECT_EQ(clone.Find(7), -1);
    EXPECT_TRUE(clone.SharesWith(second));

    // Clearing clone leaves second with the shared entries intact.
    clone.Clear();
    EXPECT_EQ(clone.Find(5), -1);
    EXPECT_EQ(second.Find(5), 0);
    // EnterAll adds key 1 but keeps the existing entry for key 2, as Enter does.
    second.EnterAll({{1, 4}, {2, 5}});
    EXPECT_EQ(second.Find(1), 4);
    EXPECT_EQ(second.Find(2), 1);  // entered before
    EXPECT_EQ(original.Find(1), -1);

    // Sharing an empty index leaves an empty one.
    GVKeyIndex<int> empty;
    // An empty index is not shared: second ends up empty and independent, so its later Enter does
    // not reach empty.
    second.Share(empty);
    EXPECT_EQ(second.Size(), 0u);
    EXPECT_FALSE(second.SharesWith(empty));
    second.Enter(3, 0);
    EXPECT_EQ(second.Find(3), 0);
    EXPECT_EQ(empty.Find(3), -1);
}

TEST_F(GvConteinerTest, ParamsLoadSaveAndCopy) {
    GVParams params;
    EXPECT_FALSE(params.Load(nullptr, nullptr));
    EXPECT_EQ(params.GetCount(), 0);
    EXPECT_TRUE(params.Load(Parse("<params/>"), nullptr));
    EXPECT_EQ(params.GetCount(), 0);

    ASSERT_TRUE(params.Load(
        Parse("<params zeta=\"last\" alpha=\"1\" mid=\"a b\" empty=\"\" alpha=\"second\"/>"),
        nullptr));
    // The count includes the repeated "alpha", so five entries are held for four names.
    EXPECT_EQ(params.GetCount(), 5);
    // A repeated name keeps its first value.
    ASSERT_NE(params.Find("alpha"), nullptr);
    EXPECT_EQ(Text(params.Find("alpha")->GetText()), "1");
    EXPECT_EQ(params.Find("beta"), nullptr);

    TXmlNode* saved = Element("params");
    ASSERT_TRUE(params.Save(saved));
    // Save writes each name once, in name order rather than load order, with the first value of
    // "alpha".
    const char* order[][2] = {{"alpha", "1"}, {"empty", ""}, {"mid", "a b"}, {"zeta", "last"}};
    str name;
    str value;
    saved->ResetAttributes();
    for (const auto& want : order) {
        ASSERT_TRUE(saved->GetNextAttribute(name, value));
        EXPECT_EQ(Text(name), want[0]);
        EXPECT_EQ(Text(value), want[1]);
    }
    EXPECT_FALSE(saved->GetNextAttribute(name, value));

    GVParams back;
    ASSERT_TRUE(back.Load(saved, nullptr));
    EXPECT_EQ(Text(back.Find("mid")->GetText()), "a b");
    EXPECT_EQ(Text(back.Find("zeta")->GetText()), "last");

    GVParams copy;
    // The copy holds all five entries, the repeated name included.
    params.CopyInto(copy);
    EXPECT_EQ(copy.GetCount(), 5);
    EXPECT_EQ(Text(copy.Find("zeta")->GetText()), "last");
}

TEST_F(GvConteinerTest, ParamsNumbersTurnIntoText) {
    GVParams params;
    ASSERT_TRUE(params.Load(Parse("<params i=\"x\" f=\"y\"/>"), nullptr));
    GVParams::Value* integer = params.Find("i");
    // The type and number are set by hand. GetText renders an integer in decimal and a float with
    // six decimals, then marks the value as text.
    integer->type = GVParams::Value::kInt;
    integer->intValue = -12;
    EXPECT_EQ(Text(integer->GetText()), "-12");
    EXPECT_EQ(integer->type, GVParams::Value::kText);
    GVParams::Value* real = params.Find("f");
    real->type = GVParams::Value::kFloat;
    real->floatValue = 1.5f;
    EXPECT_EQ(Text(real->GetText()), "1.500000");
    EXPECT_EQ(real->type, GVParams::Value::kText);
}

}  // namespace
