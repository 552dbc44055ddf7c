/*
 * Checks TmsnIntList, a list of 64-bit integers that can carry a tag each: ascending order when
 * sorted, tags following their values when sorting is switched on later, the three duplicate
 * policies, range errors with their exact messages, and the capacity steps as items are added.
 */
#include "download/tmsnintlist.h"

#include <QtTest>

class TestTmsnIntList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortedListStaysAscending()
    {
        TmsnIntList list;
        list.SetSorted(true);
        // A negative value and one beyond 32 bits make sorting compare full 64-bit values.
        for (std::int64_t v : {std::int64_t(5), std::int64_t(-3), std::int64_t(9), std::int64_t(1),
                               std::int64_t(7), std::int64_t(1) << 40})
            list.Add(v);
        QCOMPARE(list.Count(), 6);
        for (int i = 1; i < list.Count(); ++i)
            QVERIFY(list[i - 1] < list[i]);
        QCOMPARE(list.Item(0), std::int64_t(-3));
        QCOMPARE(list.Item(5), std::int64_t(1) << 40);
        // IndexOf gives the sorted position, and -1 for an absent value.
        QCOMPARE(list.IndexOf(7), 3);
        QCOMPARE(list.IndexOf(8), -1);
    }

    void switchingSortedOnSortsAndTagsTravel()
    {
        TmsnIntList list;
        list.Add(3, 30);
        list.Add(1, 10);
        list.Add(2, 20);
        QCOMPARE(list.Item(0), std::int64_t(3));
        list.SetSorted(true);
        QCOMPARE(list.Item(0), std::int64_t(1));
        QCOMPARE(list.Tag(0), 10);
        QCOMPARE(list.Tag(2), 30);
    }

    void duplicatePolicies()
    {
        TmsnIntList ignore;
        ignore.SetSorted(true);
        ignore.Add(4);
        // Under the default policy a duplicate is dropped and Add returns 0.
        QCOMPARE(ignore.Add(4), 0);
        QCOMPARE(ignore.Count(), 1);

        TmsnIntList accept;
        accept.SetSorted(true);
        accept.SetDuplicates(TmsnIntList::dupAccept);
        accept.Add(4);
        accept.Add(2);
        accept.Add(4);
        QCOMPARE(accept.Count(), 3);
        QCOMPARE(accept.Item(1), std::int64_t(4));
        QCOMPARE(accept.Item(2), std::int64_t(4));

        TmsnIntList refuse;
        refuse.SetSorted(true);
        refuse.SetDuplicates(TmsnIntList::dupError);
        refuse.Add(4);
        try {
            refuse.Add(4);
            QFAIL("a duplicate was accepted");
        } catch (const TmsnIntListError& e) {
            // The message is compared word for word, as the list raises it.
            QCOMPARE(QString::fromUtf8(e.what()),
                     QStringLiteral("Cannot add integer because if already exists"));
        }
        QCOMPARE(refuse.Count(), 1);
    }

    void indexOutsideTheListRaises_data()
    {
        QTest::addColumn<int>("index");
        QTest::newRow("negative") << -1;
        // Index 2 is one past the last item of the two-item list.
        QTest::newRow("count") << 2;
    }

    void indexOutsideTheListRaises()
    {
        QFETCH(int, index);
        TmsnIntList list;
        list.Add(1);
        list.Add(2);
        try {
            list.Item(index);
            QFAIL("no error raised");
        } catch (const TmsnIntListError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("List index Error"));
        }
        // Delete checks its index the same way Item does.
        QVERIFY_THROWS_EXCEPTION(TmsnIntListError, list.Delete(index));
    }

    void capacityGrowth()
    {
        TmsnIntList list;
        QList<int> capacities;
        for (int i = 0; i < 130; ++i) {
            list.Add(i);
            if (capacities.isEmpty() || capacities.last() != list.Capacity())
                capacities << list.Capacity();
        }
        // By 4 below 9, by 16 up to 64, then by a quarter.
        const QList<int> expected = {4, 8, 12, 28, 44, 60, 76, 95, 118, 147};
        // Traced: 4 and 8 by fours, 12 then 28, 44, 60 and 76 by sixteens, then 76 + 19 = 95, 95 +
        // 23 = 118 and 118 + 29 = 147, each quarter rounded down.
        QCOMPARE(capacities, expected);
    }
};

QTEST_GUILESS_MAIN(TestTmsnIntList)
#include "tst_tmsnintlist.moc"
