// What Oracle refuses, the embedded engine refuses with Oracle's code; what the engine does not
// run is refused as unimplemented (ORA-03001) naming the form, never read as something else:
// a clause the engine does not know must not become an alias and give other rows.

#include "platform/db/scott_fixture.h"

using namespace r208;
using namespace r208::db;
using namespace r208::db::testing;

class OracleErrorsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir dir_;

    static void addColumns() {
        QTest::addColumn<QString>("statement");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("mention"); // a word the message must hold
    }

    void check() {
        QFETCH(QString, statement);
        QFETCH(int, code);
        QFETCH(QString, mention);
        ScottSession session(dir_.path());
        session.expectError(statement, code, mention);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        createScott(dir_.path());
    }

    // Forms the engine does not run, named in the message.
    void unimplemented_data() {
        addColumns();
        QTest::newRow("PIVOT")
            << "select * from (select deptno, sal from s.emp) pivot (sum(sal) for deptno in "
               "(10, 20))"
            << 3001 << "PIVOT";
        QTest::newRow("PIVOT right after the table")
            << "select * from s.emp pivot (sum(sal) for deptno in (10))" << 3001 << "PIVOT";
        QTest::newRow("UNPIVOT") << "select * from s.dept unpivot (v for c in (dname, loc))" << 3001
                                 << "UNPIVOT";
        QTest::newRow("MODEL")
            << "select deptno, s from (select deptno, sum(sal) s from s.emp group by deptno) "
               "model dimension by (deptno) measures (s) rules (s[10] = 1)"
            << 3001 << "MODEL";
        QTest::newRow("MATCH_RECOGNIZE")
            << "select * from s.emp match_recognize (order by empno pattern (a) define a as sal > 0)" << 3001
            << "MATCH_RECOGNIZE";
        QTest::newRow("MERGE") << "merge into s.dept d using s.emp e on (d.deptno = e.deptno) when matched "
                                  "then update set d.loc = 'X'"
                               << 3001 << "MERGE";
        QTest::newRow("CREATE SEQUENCE") << "create sequence s.seq1 start with 1" << 3001 << "sequence";
        QTest::newRow("NEXTVAL") << "select s.seq1.nextval from dual" << 3001 << "NEXTVAL";
        QTest::newRow("CURRVAL in an insert")
            << "insert into s.dept values (s.seq1.currval, 'X', 'Y')" << 3001 << "CURRVAL";
        QTest::newRow("FOR UPDATE") << "select empno from s.emp for update" << 3001 << "FOR UPDATE";
        QTest::newRow("FETCH FIRST") << "select empno from s.emp order by empno fetch first 2 rows only"
                                     << 3001 << "FETCH";
        QTest::newRow("OFFSET") << "select empno from s.emp order by empno offset 2 rows" << 3001 << "OFFSET";
        QTest::newRow("SAMPLE") << "select empno from s.emp sample (10)" << 3001 << "SAMPLE";
        QTest::newRow("partition name") << "select empno from s.emp partition (p1)" << 3001 << "partition";
        QTest::newRow("KEEP") << "select max(sal) keep (dense_rank first order by hiredate) from s.emp"
                              << 3001 << "KEEP";
        QTest::newRow("MEDIAN") << "select median(sal) from s.emp" << 3001 << "MEDIAN";
        QTest::newRow("REGEXP_LIKE") << "select 1 from s.emp where regexp_like(ename, '^A')" << 3001
                                     << "REGEXP_LIKE";
    }
    void unimplemented() { check(); }

    // A clause the engine does not place is an error at its position, never an alias that
    // swallows it.
    void nothingSwallowed_data() {
        addColumns();
        QTest::newRow("two names after an item") << "select ename x y from s.emp" << 923 << "position 16";
        QTest::newRow("a word and a parenthesis after an item")
            << "select sum(sal) total (deptno) from s.emp" << 923 << "position";
        QTest::newRow("LIMIT is no Oracle clause")
            << "select empno from s.emp e limit 2" << 933 << "position";
        QTest::newRow("GLOB is no Oracle operator")
            << "select empno from s.emp where ename glob 'A*'" << 933 << "position";
    }
    void nothingSwallowed() { check(); }

    // SQLite's own messages reach a caller as Oracle's errors.
    void sqliteMessagesCarryOracleCodes_data() {
        addColumns();
        QTest::newRow("aggregate in WHERE") << "select ename from s.emp where count(*) > 1" << 934 << "group";
        QTest::newRow("ORDER BY past the select list") << "select ename from s.emp order by 2" << 1785 << "";
    }
    void sqliteMessagesCarryOracleCodes() { check(); }
};

QTEST_GUILESS_MAIN(OracleErrorsTest)
#include "tst_oracleerrors.moc"
