// The store on a database server: what a file does, and what only a server can do to a program.

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plainfile.h"
#include "platform/store/base/copying.h"
#include "platform/store/base/database.h"
#include "platform/store/base/location.h"
#include "platform/store/open/open.h"
#include "support/impatience.h"
#include "support/privateserver.h"
#include "support/temporaryfolder.h"
#include "tables.h"

namespace {

using base::Value;
using store::Fault;
using store::RowOutcome;
using testing::HasSubstr;

class Server : public testing::Test {
protected:
    void SetUp() override {
        server = support::PrivateServer::find();
        if (server == nullptr) {
            GTEST_SKIP() << "PostgreSQL's server is not installed";
        }
        place = server->newPlace();
        path = place + "routing.mdb";
        database = store::createFile(path);
        database->create(everyKind());
        table = database->catalog().find("STOPS");
    }

    [[nodiscard]] const store::Column* column(const char* name) const { return table->find(name); }
    Value insert(const char* run, int seq) const {
        return database->insert(*table, {{column("RUN"), run}, {column("SEQ"), seq}});
    }
    [[nodiscard]] std::string tell(const std::string& sql) const {
        return server->tell(store::serverPathOf(path).connection, sql);
    }
    /// What the first cell of a statement's first row holds.
    [[nodiscard]] std::string cell(const std::string& sql) const {
        const auto row = database->prepare(sql);
        return row->step() ? std::string(row->text(0)) : "none";
    }
    void cutConnections() const {
        static_cast<void>(
            tell("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                 "application_name = 'vireo' AND datname = current_database()"));
    }

    support::PrivateServer* server = nullptr;
    std::string place;
    std::string path;
    std::unique_ptr<store::Database> database;
    const store::Table* table = nullptr;
};

TEST_F(Server, KeepsWhatAFileKeepsInBothDirections) {
    const support::TemporaryFolder folder(support::TemporaryFolder::Place::Memory);
    const auto file = store::createFile(folder.path() + "a.mdb");
    const auto back = store::createFile(folder.path() + "b.mdb");
    file->create(everyKind());
    back->create(everyKind());
    const auto* made = file->catalog().find("STOPS");
    file->insert(*made, {});
    file->insert(*made, {{made->find("RUN"), " "},
                         {made->find("DESCRIPTION"), "Zażółć\t'x'\\ ; --\r\n "},
                         {made->find("SEQ"), std::int64_t{1} << 62},
                         {made->find("MILES"), 1.0 / 3},
                         {made->find("LOAD_TIME"), base::singleOf(0.1)},
                         {made->find("ACTIVE"), 1},
                         {made->find("AT"), "2026-01-31 07:05:09"}});
    for (const auto& [from, to] :
         {std::pair{file.get(), database.get()}, {database.get(), back.get()}}) {
        to->begin();
        EXPECT_EQ(store::copyRows(*from, *made, *to), 2);
        to->commit();
        EXPECT_EQ(store::differenceOf(*from, *to, *made), "");
    }
    EXPECT_EQ(insert("R1", 1), Value(3)) << "the counter goes on behind what was copied";
    EXPECT_THAT(store::differenceOf(*database, *back, *made), HasSubstr("no row 3"));
    database->execute("UPDATE \"STOPS\" SET \"DESCRIPTION\" = 'zażółć' WHERE \"ID\" = 2");
    EXPECT_THAT(store::differenceOf(*database, *back, *made), HasSubstr("row 2 of STOPS"));
}

TEST_F(Server, HasTheTablesAsTheyWereDescribed) {
    database->setMark({4711, 3});
    const auto again = store::open(path);
    EXPECT_EQ(again->mark(), (store::FileMark{4711, 3}));
    const store::Table* found = again->catalog().find("stops");
    ASSERT_NE(found, nullptr);
    const store::Table given = everyKind();
    ASSERT_EQ(found->columns.size(), given.columns.size());
    for (std::size_t i = 0; i < given.columns.size(); ++i) {
        EXPECT_EQ(found->columns[i].name, given.columns[i].name);
        EXPECT_EQ(found->columns[i].kind, given.columns[i].kind) << given.columns[i].name;
    }
    EXPECT_EQ(again->defaultOf(*found->find("MILES")), Value(1.5));
    EXPECT_EQ(again->defaultOf(*found->find("ACTIVE")), Value(0));
    EXPECT_EQ(found->key, given.key);
    EXPECT_TRUE(store::lacking(given, found).indexes.empty());
    EXPECT_EQ(refusalOf([&] { return store::open(place + "trip.mdb"); }).fault(), Fault::Missing);
    EXPECT_EQ(refusalOf([&] { return store::createFile(path); }).fault(), Fault::Other);
    EXPECT_EQ(
        refusalOf([&] { return store::open("postgresql:///none/routing.mdb?host=/none"); }).fault(),
        Fault::Unreachable);
    EXPECT_EQ(refusalOf([&] { return store::openAlone(path); }).fault(), Fault::Locked);
}

TEST_F(Server, WritesRowsOnlyWhereTheyAreStillAsFetched) {
    store::FetchedRow row{table, insert("R1", 1), {{column("RUN"), "R1"}, {column("AT"), {}}}};
    const auto setSeq = [&](int seq) { return database->update(row, {{column("SEQ"), seq}}); };
    EXPECT_EQ(setSeq(7), RowOutcome::Written);
    for (const char* change : {"RUN\" = 'r1'", "RUN\" = NULL", "AT\" = '1899-12-30 08:00'"}) {
        static_cast<void>(tell(std::string("UPDATE \"routing.mdb\".\"STOPS\" SET \"") + change));
        EXPECT_EQ(setSeq(8), RowOutcome::Changed) << change;
        EXPECT_EQ(database->remove(row), RowOutcome::Changed) << change;
        static_cast<void>(
            tell("UPDATE \"routing.mdb\".\"STOPS\" SET \"RUN\" = 'R1', \"AT\" = NULL"));
    }
    EXPECT_EQ(database->remove(row), RowOutcome::Written);
    EXPECT_EQ(setSeq(9), RowOutcome::Deleted);
}

TEST_F(Server, KeepsWhatAUnitWroteBeforeAFailedStatement) {
    insert("R1", 1);
    database->execute("UPDATE \"STOPS\" SET \"DESCRIPTION\" = 'Oak'");
    database->begin();
    insert("R2", 2);
    const auto refused = [&](const std::string& sql) {
        return refusalOf([&] { return database->execute(sql); });
    };
    EXPECT_THAT(refused("UPDATE \"STOPS\" SET \"DESCRIPTION\" = 'OAK'").what(),
                HasSubstr("A row with the same STOPS.DESCRIPTION"));
    EXPECT_THAT(refused("UPDATE \"STOPS\" SET \"MILES\" = NULL").what(),
                HasSubstr("STOPS.MILES in"));
    EXPECT_EQ(refused("UPDATE \"STOPS\" SET \"RUN\" = 'x '").fault(), Fault::Constraint);
    EXPECT_EQ(refused("UPDATE NOTHING SET X = 1").fault(), Fault::Statement);
    insert("R3", 3);
    database->commit();
    EXPECT_EQ(cell("SELECT string_agg(\"RUN\", ',' ORDER BY \"ID\") FROM \"STOPS\""), "R1,R2,R3");
}

TEST_F(Server, LetsOneProgramAtATimeIntoAUnit) {
    const auto other = store::open(path, 30);
    for (int unit = 0; unit < 3; ++unit) {  // the lock is prepared there by then
        other->begin();
        other->commit();
    }
    database->begin();
    const auto error = refusalOf([&] { other->begin(); });
    EXPECT_EQ(error.fault(), Fault::Locked);
    EXPECT_THAT(error.what(), HasSubstr("within 0.03 seconds"));
    database->commit();
    other->begin();
    EXPECT_TRUE(other->inTransaction());
    other->rollback();
}

TEST_F(Server, ReadsOnSeveralConnectionsAreUnderWayTogether) {
    const auto other = store::open(path);
    static_cast<void>(other->execute("SELECT pg_advisory_lock(1)"));
    const auto takes = database->prepare("SELECT 7 FROM pg_advisory_lock(1)");
    const auto frees = other->prepare("SELECT pg_advisory_unlock(1)");
    std::vector<store::Statement*> one{takes.get()};
    std::vector<store::Statement*> two{frees.get()};
    const auto before = database->roundTrips() + other->roundTrips();
    const auto first = database->fetchTogether(one);
    const auto second = other->fetchTogether(two);
    EXPECT_EQ(refusalOf([&] { return cell("SELECT 1"); }).fault(), Fault::Locked);
    first->takeIn();  // the second one frees what it waits for
    second->takeIn();
    EXPECT_TRUE(takes->step() && takes->integer(0) == 7 && frees->step());
    EXPECT_EQ(database->roundTrips() + other->roundTrips(), before + 1);

    database->begin();
    insert("R1", 1);
    const auto never = database->prepare("SELECT 7 FROM pg_sleep(60)");
    one.front() = never.get();
    database->fetchTogether(one).reset();
    EXPECT_FALSE(database->inTransaction()) << "it went with the connection";
    EXPECT_EQ(cell("SELECT count(*) FROM STOPS"), "0");
}

TEST_F(Server, ConnectsAnewAfterTheConnectionWasLost) {
    insert("R1", 1);
    const auto kept = database->prepare("SELECT count(*) FROM \"STOPS\"");
    for (int i = 0; i < 3; ++i) {  // prepared there by then
        kept->reset();
        kept->step();
    }
    cutConnections();
    kept->reset();
    EXPECT_TRUE(kept->step()) << "a read is repeated";
    EXPECT_EQ(kept->integer(0), 1);

    cutConnections();
    EXPECT_EQ(refusalOf([&] { return insert("R2", 2); }).fault(), Fault::Lost);
    insert("R3", 3);

    database->begin();
    insert("R4", 4);
    cutConnections();
    const auto error = refusalOf([&] { return insert("R5", 5); });
    EXPECT_EQ(error.fault(), Fault::Lost);
    EXPECT_THAT(error.what(), HasSubstr("undone as a whole"));
    EXPECT_FALSE(database->inTransaction());

    database->begin();
    insert("R6", 6);
    cutConnections();
    EXPECT_THAT(refusalOf([&] { database->commit(); }).what(), HasSubstr("undone as a whole"));
    EXPECT_EQ(cell("SELECT string_agg(\"RUN\", ',' ORDER BY \"ID\") FROM \"STOPS\""), "R1,R3");
}

TEST_F(Server, TellsWhatOthersHaveWrittenAndNothingOfItsOwn) {
    store::announce(*database, *table, "RUN");
    const auto watch = store::watch(path, *database, "");
    std::vector<std::string> told;
    const auto look = [&] {
        store::Changes changes = watch->look();
        for (const store::ToldRow& row : changes.rows) {
            told.push_back(row.table + " " + row.value);
        }
        return changes;
    };
    const auto waitFor = [](const std::function<bool()>& isSo) {
        bool isIt = isSo();
        for (int i = 0; i < 1000 && !isIt; ++i, isIt = isSo()) {
            std::this_thread::sleep_for(std::chrono::milliseconds{20});
        }
        EXPECT_TRUE(isIt);
    };
    const auto listeners = [&](const char* count) {
        waitFor([&] {
            return tell(
                       "SELECT count(*) FROM pg_stat_activity WHERE query = 'LISTEN vireo' AND"
                       " state = 'idle' AND datname = current_database()") == count;
        });
    };
    const std::string stops = "\"routing.mdb\".\"STOPS\"";
    listeners("1");
    insert("R1", 1);
    static_cast<void>(tell("BEGIN; DELETE FROM " + stops + "; ROLLBACK"));
    static_cast<void>(tell("INSERT INTO " + stops +
                           " (\"RUN\") SELECT 'X' FROM "
                           "generate_series(1, 20)"));
    static_cast<void>(tell("UPDATE " + stops + " SET \"RUN\" = 'R2' WHERE \"RUN\" = 'R1'"));
    waitFor([&] { return look().areAllTold && told.size() >= 3; });
    EXPECT_THAT(told, testing::ElementsAre("STOPS X", "STOPS R1", "STOPS R2"));
    EXPECT_FALSE(look().any);

    const auto ann = store::watch(path, *database, "ANN");
    {
        const auto ben = store::watch(path, *database, "BEN on DESK3");
        ann->open("R1");
        ben->open("R2");
        ben->open("R1");
        waitFor([&] { return ann->others() == std::vector<std::string>{"BEN on DESK3"}; });
    }
    waitFor([&] { return ann->others().empty(); });

    cutConnections();
    waitFor([&] {
        const store::Changes changes = look();
        return changes.any && !changes.areAllTold;
    });
    listeners("1");
    static_cast<void>(tell("DELETE FROM " + stops + " WHERE \"RUN\" = 'X'"));
    waitFor([&] { return look().areAllTold && told.size() == 4; });
}

/// A program of the server's that hangs.
class Hanging {
public:
    explicit Hanging(const std::string& program) : program_(std::stoi(program)) {
        kill(program_, SIGSTOP);
    }
    ~Hanging() { kill(program_, SIGCONT); }
    Hanging(const Hanging&) = delete;
    Hanging& operator=(const Hanging&) = delete;

private:
    pid_t program_;
};

TEST_F(Server, ThatHangsIsWaitedForAsLongAsTheUserLikes) {
    const std::string master = tell("SELECT split_part(pg_read_file('postmaster.pid'), E'\\n', 1)");
    const auto backend = [&] { return cell("SELECT pg_backend_pid()"); };
    const support::Impatience impatience;
    const auto givenUp = [&](const std::string& program, const std::function<void()>& act) {
        const Hanging hanging(program);
        const auto error = refusalOf(act);
        EXPECT_EQ(error.fault(), Fault::GivenUp);
        EXPECT_FALSE(database->inTransaction());
        return std::string(error.what());
    };
    EXPECT_THAT(givenUp(backend(), [&] { return cell("SELECT 1"); }),
                HasSubstr("Nothing was read"));
    EXPECT_THAT(givenUp(backend(), [&] { insert("R0", 0); }), HasSubstr("Please look whether"));
    EXPECT_THAT(givenUp(master, [&] { store::open(path); }), HasSubstr("Nothing was changed"));
    database->execute("DELETE FROM STOPS");
    database->begin();
    insert("R1", 1);
    EXPECT_THAT(givenUp(backend(), [&] { insert("R2", 2); }), HasSubstr("undone as a whole"));
    database->begin();
    EXPECT_THAT(givenUp(backend(), [&] { database->commit(); }), HasSubstr("Please look whether"));
    EXPECT_EQ(cell("SELECT count(*) FROM STOPS"), "0");

    const std::string same = backend();
    EXPECT_THAT(
        refusalOf([&] { return database->execute("DO 'BEGIN PERFORM pg_sleep(60); END'"); }).what(),
        HasSubstr("Nothing was changed"))
        << "a server that is only slow leaves off";
    EXPECT_EQ(backend(), same);
}

/// Each fault of a server in its own words, and the next action goes on once it is over.
TEST_F(Server, TellsEachFaultInItsOwnWords) {
    const std::string name = tell("SELECT current_database()");
    const std::string access = tell("SHOW hba_file");
    static_cast<void>(
        tell("CREATE ROLE secret LOGIN PASSWORD 'x'; CREATE ROLE few LOGIN CONNECTION"
             " LIMIT 0; CREATE ROLE nobody; CREATE ROLE guest LOGIN"));
    static_cast<void>(
        tell("COPY (SELECT unnest(ARRAY['local all secret scram-sha-256', 'local all"
             " guest reject', 'local all all trust'])) TO '" +
             access + "'; SELECT pg_reload_conf(), pg_sleep(0.3)"));
    const auto as = [&](const std::string& user, const std::string& more = "") {
        const auto at = path.find("vireo@");
        return path.substr(0, at) + user + path.substr(at + 5) + more;
    };
    const struct {
        std::string path;
        const char* told;
    } connecting[] = {
        {as("secret"), "there is no password for it"},
        {as("secret", "?passfile=" + access + ".pass"), "the password was not right"},
        {as("few"), "as many connections as it allows"},
        {as("nobody"), "lets this user not in"},
        {as("guest"), "lets this user not in from here"},
        {as("stranger"), "does not know this user"},
        {path.substr(0, path.find('/', 14)) + "/none/routing.mdb", "no such database"},
        {"postgresql:///x/routing.mdb?host=/none", "no server answers there"},
        {path + "?host=127.0.0.1&port=1", "no server answers there"},
        {path + "?service=none", "no such entry in the service file"}};
    std::ofstream(access + ".pass") << "*:*:*:secret:wrong\n";
    std::filesystem::permissions(access + ".pass", std::filesystem::perms::owner_read);
    for (const auto& [where, told] : connecting) {
        const auto error = refusalOf([&place = where] { return store::open(place); });
        EXPECT_EQ(error.fault(), Fault::Unreachable) << where;
        EXPECT_THAT(error.what(), HasSubstr(told)) << where;
    }

    const struct {
        std::string setting;
        std::string statement;
        Fault fault;
        const char* told;
    } working[] = {{"default_transaction_read_only = on", "DELETE FROM STOPS", Fault::ReadOnly,
                    "only be read"},
                   {"statement_timeout = 50", "DO 'BEGIN PERFORM pg_sleep(9); END'", Fault::GivenUp,
                    "broke off"},
                   {"temp_file_limit = 0",
                    "DO 'BEGIN SET work_mem = 64; PERFORM n FROM generate_series(1, 99999) n ORDER "
                    "BY -n; END'",
                    Fault::Full, "no room left"}};
    for (const auto& [setting, statement, fault, told] : working) {
        static_cast<void>(
            tell(fmt::format("ALTER ROLE vireo IN DATABASE {} SET {}", name, setting)));
        cutConnections();
        EXPECT_EQ(cell("SELECT 1"), "1");
        const auto error = refusalOf([this, &sql = statement] { return database->execute(sql); });
        EXPECT_EQ(error.fault(), fault) << setting;
        EXPECT_THAT(error.what(), HasSubstr(told)) << setting;
        static_cast<void>(
            tell("SET default_transaction_read_only = off; ALTER ROLE vireo IN DATABASE " + name +
                 " RESET ALL"));
        cutConnections();
        EXPECT_EQ(cell("SELECT 1"), "1");
        insert("R1", 1);
    }
}

TEST_F(Server, ReadsVeryManyRowsInBlocksAndNoneTwiceOrNever) {
    database->execute(
        "INSERT INTO STOPS (ID, MILES) SELECT n, 0 FROM generate_series(10, 60009) AS n");
    const std::string stops = "\"routing.mdb\".\"STOPS\"";
    for (const auto& [meanwhile, seen] :
         {std::pair{std::string("SELECT 1"), 60'000},
          {"INSERT INTO " + stops + " (\"ID\") VALUES (9)", 60'000},
          {"DELETE FROM " + stops + " WHERE \"ID\" < 12", 60'001}}) {
        const auto rows = database->prepare("SELECT ID FROM STOPS WHERE ID > ? ORDER BY ID");
        rows->bind(0, 8);
        std::int64_t last = 0;
        std::int64_t count = 0;
        for (; rows->step(); ++count, last = rows->integer(0)) {
            EXPECT_LT(last, rows->integer(0));
            if (count == 20'000) {
                static_cast<void>(tell(meanwhile));
            }
        }
        EXPECT_EQ(last, 60'009) << meanwhile;
        EXPECT_EQ(count, seen) << meanwhile;
    }
}

TEST(ServerPath, IsPutTogetherAndTakenApart) {
    EXPECT_TRUE(store::isServer("PostgreSQL://office/vireo/"));
    EXPECT_FALSE(store::isServer("/data/postgresql://x/"));
    EXPECT_EQ(store::pathIn("/data/", "a.mdb"), "/data/a.mdb");
    EXPECT_EQ(store::pathIn("/what?/", "a.mdb"), "/what?/a.mdb");
    const std::string path =
        store::pathIn("postgresql://ann@office:5433/vireo/?sslmode=verify-full", "routing.mdb");
    EXPECT_EQ(path, "postgresql://ann@office:5433/vireo/routing.mdb?sslmode=verify-full");
    const auto parts = store::serverPathOf(path);
    EXPECT_EQ(parts.connection, "postgresql://ann@office:5433/vireo?sslmode=verify-full");
    EXPECT_EQ(parts.file, "routing.mdb");
    EXPECT_EQ(store::serverPathOf("postgresql:///trip.mdb?service=office").connection,
              "postgresql://?service=office");
    for (const char* wrong : {"postgresql://office", "postgresql://office/routing.mdb",
                              "postgresql://ann:secret@office/vireo/routing.mdb",
                              "postgresql://office/vireo/routing.mdb?password=secret"}) {
        EXPECT_EQ(refusalOf([&] { return store::serverPathOf(wrong); }).fault(), Fault::Unreachable)
            << wrong;
    }
}

}  // namespace
