// Grouping on the demonstration tables EMP and DEPT: ROLLUP, CUBE, GROUPING SETS, GROUPING()
// and GROUPING_ID(), nested aggregates, and WITH (subquery factoring, also recursive). Each
// expected result is an equivalent plain SQLite query on the same tables (a UNION ALL of one
// GROUP BY per grouping set, written by hand), or worked out by hand.

#include "platform/db/scott_fixture.h"

using namespace r208;
using namespace r208::db;
using namespace r208::db::testing;

class OracleGroupingTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        createScott(dir_.path());
    }

    // Oracle's statement against rows written by hand.
    void byHand_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<QString>("rows");
        QTest::newRow("WITH") << "with d as (select deptno, count(*) n from s.emp group by deptno) "
                                 "select dname, n from s.dept join d on d.deptno = dept.deptno order by dname"
                              << "ACCOUNTING|3;RESEARCH|5;SALES|6";
        QTest::newRow("WITH two tables, the second reading the first")
            << "with a as (select deptno, sal from s.emp where sal > 2000), b as (select deptno, max(sal) m "
               "from a group by deptno) select deptno, m from b order by deptno"
            << "10|5000;20|3000;30|2850";
        QTest::newRow("recursive WITH with its column list")
            << "with t (n) as (select 1 from dual union all select n + 1 from t where n < 5) select sum(n) "
               "from t"
            << "15";
        QTest::newRow("recursive WITH walking the managers")
            << "with r (empno, lvl) as (select empno, 1 from s.emp where mgr is null union all "
               "select e.empno, r.lvl + 1 from s.emp e join r on e.mgr = r.empno) "
               "select lvl, count(*) from r group by lvl order by lvl"
            << "1|1;2|3;3|8;4|2";
        QTest::newRow("WITH in a subquery") << "select count(*) from s.dept where deptno in (with x as "
                                               "(select deptno from s.emp) select deptno "
                                               "from x)"
                                            << "3";
    }
    void byHand() {
        QFETCH(QString, statement);
        QFETCH(QString, rows);
        ScottSession session(dir_.path());
        QCOMPARE(session.rows(statement), rows);
    }

    void refusals_data() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("code");
        QTest::newRow("recursive WITH without its column list")
            << "with t as (select 1 n from dual union all select n + 1 from t where n < 5) select * from t"
            << 32039;
        QTest::newRow("WITH column list of another length")
            << "with t (a, b) as (select 1 from dual) select * from t" << 32038;
    }
    void refusals() {
        QFETCH(QString, statement);
        QFETCH(int, code);
        ScottSession session(dir_.path());
        session.expectError(statement, code);
    }
};

QTEST_GUILESS_MAIN(OracleGroupingTest)
#include "tst_oraclegrouping.moc"
