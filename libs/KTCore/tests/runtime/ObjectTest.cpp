#include "KTCore/containers/ArrayList.h"
#include "KTCore/containers/Dictionary.h"
#include "KTCore/containers/LinkedList.h"
#include "KTCore/object/Delegate.h"

#include <gmock/gmock.h>

#include <thread>

namespace {

using namespace KTCore;
using testing::ElementsAre;

struct Counted : Object {
    explicit Counted(int& deaths) : m_deaths(&deaths) {}
    ~Counted() override {
        const ObjectRef<Counted> lastLook = this;
        ++*m_deaths;
    }
    int* m_deaths;
};

TEST(Object, DiesOnceWithItsLastReference) {
    int deaths = 0;
    auto first = makeRef<Counted>(deaths);
    ObjectRef<Object> second = first;
    first = first.get();
    EXPECT_EQ(first->getRefCount(), 2);
    EXPECT_EQ(Counted(*first).getRefCount(), 1);
    deaths = 0;

    const auto copyOften = [&] {
        for (int round = 0; round < 10000; ++round) {
            const ObjectRef<Counted> copy = first;
        }
    };
    std::thread other(copyOften);
    copyOften();
    other.join();

    first.consume(nullptr);
    EXPECT_EQ(deaths, 0);
    second.null();
    EXPECT_EQ(deaths, 1);
}

struct Receiver {
    virtual ~Receiver() = default;
    virtual int twice(int value) { return 2 * value; }
    int negated(int value) const { return -value; }
};

TEST(Delegate, IsFoundByItsObjectOrByObjectAndMethod) {
    Receiver receiver;
    Receiver stranger;
    const Delegate<int, int> twice(&receiver, &Receiver::twice);
    const Delegate<int, int> negated(&receiver, &Receiver::negated);
    const Delegate<int, int> lambda(&receiver, [](int value) { return value; });
    EXPECT_EQ(twice(4) + negated(1) + lambda(10), 17);

    for (const auto& delegate : {twice, negated, lambda}) {
        EXPECT_TRUE(delegate == DelegateFilter(&receiver));
        EXPECT_TRUE(delegate == DelegateFilter());
        EXPECT_FALSE(delegate == DelegateFilter(&stranger));
    }
    EXPECT_TRUE(twice == DelegateFilter(Delegate<int, int>(&receiver, &Receiver::twice)));
    EXPECT_FALSE(negated == DelegateFilter(twice));
    EXPECT_FALSE(lambda == DelegateFilter(twice));
}

TEST(Delegate, MayClearItselfWhileItRunsAndThenYieldsZero) {
    Delegate<int> delegate;
    delegate = [&delegate, text = std::string(100, 'x')] {
        delegate.clear();
        return static_cast<int>(text.find_last_of('x'));
    };
    EXPECT_EQ(delegate(), 99);
    EXPECT_TRUE(delegate.isNull());
    EXPECT_EQ(delegate(), 0);
    EXPECT_TRUE(Delegate<void>(std::function<void()>()).isNull());
}

TEST(ArrayList, KeepsElementAddressesAndRemovesWhileWalking) {
    ArrayList<int> list{1, 2, 3};
    const int* two = &list[1];
    list.insert(0, 0);
    list.insert(4, 99);
    list.add(list);
    list.setCount(2);
    for (ArrayList<int>::Iterator each(list); !each.isDone();) {
        *each % 2 == 0 && &*each != two ? each.remove() : each.next();
    }
    EXPECT_THAT(list, ElementsAre(1, 2, 3, 1, 3));
    EXPECT_EQ(&list[1], two);
}

TEST(ArrayList, SortsTheGreaterFirstAndKeepsEqualsInOrder) {
    const auto byTens = [](int a, int b, long sign) { return static_cast<int>(sign) * (a / 10 - b / 10); };
    ArrayList<int> list{11, 32, 25, 31, 12};
    list.sort(byTens, 1);
    EXPECT_THAT(list, ElementsAre(32, 31, 25, 11, 12));
    list.quicksort(byTens, -1, 1, 3);
    EXPECT_THAT(list, ElementsAre(32, 11, 25, 31, 12));
}

std::vector<int> keysOf(const Hash<int, int>& hash) {
    std::vector<int> keys;
    for (const auto& [key, value] : hash) {
        keys.push_back(key);
    }
    return keys;
}

TEST(Hash, WalksBucketsUpwardNewestFirstAndReversesChainsWhenItGrows) {
    Hash<int, int> hash{{1, 0}, {129, 0}, {64, 0}};
    EXPECT_THAT(keysOf(hash), ElementsAre(64, 129, 1));
    EXPECT_EQ(hash.alloc(1), nullptr);

    for (int key = 2; key < 64; ++key) {
        hash.set(key, key);
    }
    EXPECT_EQ(hash.getBucketCount(), 128);
    for (Hash<int, int>::Iterator each(hash); !each.isDone();) {
        each.getValue() == 0 ? each.next() : each.remove();
    }
    EXPECT_THAT(keysOf(hash), ElementsAre(1, 129, 64));
}

TEST(LinkedList, ANodeLeavesItsListWhenItDies) {
    int values[] = {1, 2, 3};
    LinkedList<int> list;
    LinkedList<int>::Node first(&values[0]);
    LinkedList<int>::Node last(&values[2]);
    list.addToTail(last);
    list.insertBefore(first, last);
    {
        LinkedList<int>::Node middle(&values[1]);
        list.insertAfter(middle, first);
        EXPECT_EQ(last.getPrev(), &middle);
    }
    EXPECT_EQ(first.getNext(), &last);
    list.remove(first);
    list.remove(first);
    EXPECT_EQ(list.getHead(), &last);
    EXPECT_EQ(list.getCount(), 1);
}

TEST(Dictionary, IgnoresCaseAndUsesDefaultsOnlyForMissingKeys) {
    Dictionary values{{"Speed", "fast"}};
    EXPECT_EQ(values.getInt32("SPEED", 7), 0);
    EXPECT_EQ(values.getInt32("other", 7), 7);
    EXPECT_EQ(values.getString("other", nullptr), nullptr);
    values.setFloat("speed", 0.5f);
    EXPECT_STREQ(values.getString("Speed"), "0.5");
    EXPECT_EQ(values.getCount(), 1);
}

} // namespace
