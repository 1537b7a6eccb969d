/*
 * Keeps events in a SQLite table, written by a background thread so that Append does not wait for
 * the disk. Append stamps a row and queues it under mutex_; WriterLoop takes the whole queue,
 * writes it as one transaction with the lock released, then raises committed_. Flush waits for
 * that counter, and the destructor lets the queue drain before closing the database. Read uses a
 * separate read-only connection and sees only committed rows. The shared instance and the
 * replaceable clock have a mutex of their own.
 */
#include "services/EventStore.h"

#include <sqlite3.h>

#include <cstdlib>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "services/UtcTicks.h"

namespace services {
namespace {

constexpr int kBusyTimeoutMs = 2000;
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS events ("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, receiver TEXT NOT NULL, name TEXT NOT NULL, "
    "parameters TEXT NOT NULL, ticks INTEGER NOT NULL, time TEXT NOT NULL)";

struct Shared {
    std::mutex mutex;
    std::shared_ptr<EventStore> store;
    std::function<int64_t()> ticksNow;
};

Shared& S() {
    // Never deleted, so the mutex and the store pointer still exist while the exit handler runs.
    static Shared* shared = new Shared;
    return *shared;
}

void LogSqlError(sqlite3* db, const char* what) {
    engine::Debug::LogError(std::string("[EventStore] ") + what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

std::string TimeText(int64_t ticks) {
    // Ticks with no matching time point give an empty text, which still satisfies the NOT NULL
    // column.
    auto time = UtcTicks::ToTimePoint(ticks);
    return time ? UtcTicks::ToIso8601(*time) : "";
}

// Returns a copy so the caller can flush without holding the shared mutex. Unlike Instance, it
// creates nothing when no store is set.
std::shared_ptr<EventStore> CurrentStore() {
    std::lock_guard lock(S().mutex);
    return S().store;
}

}  // namespace

EventStore::EventStore(std::filesystem::path file) : file_(std::move(file)) {
    writer_ = std::thread([this] { WriterLoop(); });
}

EventStore::~EventStore() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex: otherwise the writer could test the flag, miss the notification and
        // then sleep, and the join would never return.
        stop_ = true;
    }
    wake_.notify_all();
    writer_.join();
    if (db_) sqlite3_close(db_);
}

void EventStore::Append(std::string receiver, std::string name, std::string parametersJson) {
    // Taken before queueing, so the row carries the time of the event and not of the write.
    const int64_t ticks = Now();
    {
        std::lock_guard lock(mutex_);
        if (pending_.size() >= kMaxPending) {
            // Warns on the first drop and then every 1000th: the messages report 1, 1001, 2001.
            if (dropped_++ % 1000 == 0)
                engine::Debug::LogWarning("[EventStore] Writer is behind; dropped " + std::to_string(dropped_) +
                                          " event(s) so far.");
            return;
        }
        pending_.push_back({std::move(receiver), std::move(name), std::move(parametersJson), ticks});
        // Counts accepted rows only. A dropped row counted here would never be committed, and
        // Flush would wait for it forever.
        ++queued_;
    }
    wake_.notify_one();
}

void EventStore::Flush() {
    std::unique_lock lock(mutex_);
    // Fixed on entry: with 10 rows queued and 7 committed it waits for 10, and rows appended
    // meanwhile do not prolong the wait.
    const uint64_t target = queued_;
    wake_.notify_one();
    written_.wait(lock, [&] { return committed_ >= target; });
}

size_t EventStore::droppedCount() const {
    std::lock_guard lock(mutex_);
    return dropped_;
}

void EventStore::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stop_ || !pending_.empty(); });
        // Stopping alone does not end the loop; rows still queued are written first.
        if (pending_.empty() && stop_) return;
        std::vector<Row> rows(std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
        pending_.clear();
        lock.unlock();
        Write(rows);
        lock.lock();
        // Raised even when Write failed, so Flush cannot hang on a broken database. Its return
        // means the rows were handled, not that they were stored.
        committed_ += rows.size();
        written_.notify_all();
    }
}

bool EventStore::Open() {
    // Opened on the first write. A failed attempt leaves db_ null, so the next batch tries again.
    if (db_) return true;
    std::error_code ec;
    std::filesystem::create_directories(file_.parent_path(), ec);
    try {
        // Private like every file of the data folder; a link or FIFO there is refused, not opened.
        engine::DataFolderFiles::CheckDatabase(file_, true);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[EventStore] Could not open the event store: ") + e.what());
        return false;
    }
    // NOMUTEX turns off SQLite's locking of this connection, so db_ must stay with the writer
    // thread until the destructor has joined it.
    if (sqlite3_open_v2(file_.c_str(), &db_,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                        nullptr) != SQLITE_OK) {
        LogSqlError(db_, "Could not open the event store");
        // SQLite can return a handle even when opening fails; it holds the error text, so it is
        // logged first and then closed.
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, kBusyTimeoutMs);
    // With a write-ahead log, Read's connection can read while the writer commits.
    sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr);
    if (sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        LogSqlError(db_, "Could not create the events table");
        sqlite3_close(db_);
        db_ = nullptr;
        return false;
    }
    return true;
}

void EventStore::Write(std::vector<Row>& rows) {
    // A store that cannot be opened loses these rows (logged), but the game goes on.
    if (!Open()) return;
    sqlite3_stmt* insert = nullptr;
    if (sqlite3_prepare_v2(db_, "INSERT INTO events (receiver, name, parameters, ticks, time) VALUES (?, ?, ?, ?, ?)",
                           -1, &insert, nullptr) != SQLITE_OK) {
        LogSqlError(db_, "Could not prepare the insert");
        return;
    }
    // One transaction for the batch saves a commit for each row.
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
    for (const Row& row : rows) {
        const std::string time = TimeText(row.ticks);
        // SQLITE_STATIC makes no copy: rows outlives the statement. The time text dies with each
        // loop pass, so it is bound as SQLITE_TRANSIENT, which copies it.
        sqlite3_bind_text(insert, 1, row.receiver.data(), static_cast<int>(row.receiver.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, row.name.data(), static_cast<int>(row.name.size()), SQLITE_STATIC);
        sqlite3_bind_text(insert, 3, row.parameters.data(), static_cast<int>(row.parameters.size()), SQLITE_STATIC);
        sqlite3_bind_int64(insert, 4, row.ticks);
        sqlite3_bind_text(insert, 5, time.data(), static_cast<int>(time.size()), SQLITE_TRANSIENT);
        // A row that fails is logged and the rest of the batch goes on.
        if (sqlite3_step(insert) != SQLITE_DONE) LogSqlError(db_, "Could not append an event");
        sqlite3_reset(insert);
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK)
        LogSqlError(db_, "Could not commit events");
    sqlite3_finalize(insert);
}

std::vector<EventStore::Event> EventStore::Read(const std::filesystem::path& file, size_t last,
                                                const std::optional<std::string>& name) {
    std::vector<Event> events;
    std::error_code ec;
    // A missing file is an empty result, not an error. symlink_status does not follow links, so a
    // dangling link still reaches the check below.
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) return events;
    try {
        engine::DataFolderFiles::CheckDatabase(file, false);
    } catch (const std::exception& e) {
        engine::Debug::LogError(std::string("[EventStore] Could not open the event store: ") + e.what());
        return events;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOFOLLOW, nullptr) != SQLITE_OK) {
        LogSqlError(db, "Could not open the event store");
        sqlite3_close(db);
        return events;
    }
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Newest first with the limit, then turned around so the listing reads oldest first.
    const std::string sql = std::string("SELECT id, receiver, name, parameters, ticks, time FROM events") +
                            (name ? " WHERE name = ?1" : "") + " ORDER BY id DESC LIMIT ?2";
    sqlite3_stmt* query = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &query, nullptr) != SQLITE_OK) {
        LogSqlError(db, "Could not read events");
        sqlite3_close(db);
        return events;
    }
    if (name) sqlite3_bind_text(query, 1, name->data(), static_cast<int>(name->size()), SQLITE_TRANSIENT);
    // A negative LIMIT means no limit, so last == 0 reads everything. The numbered placeholders
    // keep the limit at index 2 with or without the name filter.
    sqlite3_bind_int64(query, 2, last == 0 ? -1 : static_cast<int64_t>(last));
    auto text = [&](int column) {
        const unsigned char* value = sqlite3_column_text(query, column);
        return value ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };
    while (sqlite3_step(query) == SQLITE_ROW)
        events.push_back(
            {sqlite3_column_int64(query, 0), text(1), text(2), text(3), sqlite3_column_int64(query, 4), text(5)});
    sqlite3_finalize(query);
    sqlite3_close(db);
    // With ids 1 to 5 and last = 2 the query yields 5, 4 and this returns 4, 5.
    return {events.rbegin(), events.rend()};
}

std::shared_ptr<EventStore> EventStore::Instance() {
    Shared& s = S();
    std::lock_guard lock(s.mutex);
    if (!s.store) {
        s.store = std::make_shared<EventStore>(engine::Application::persistentDataPath() / kFileName);
        // The store outlives static destruction on purpose; rows still queued at exit are written here.
        static const bool flushAtExit = (std::atexit([] {
                                             // Looks the store up at exit, so a replacement set
                                             // later is the one flushed. The static registers the
                                             // handler once, however many default stores are made.
                                             if (auto store = CurrentStore()) store->Flush();
                                         }),
                                         true);
        (void)flushAtExit;
    }
    return s.store;
}

void EventStore::SetInstance(std::shared_ptr<EventStore> store) {
    Shared& s = S();
    std::lock_guard lock(s.mutex);
    // If this drops the last reference to the old store, its destructor runs here and the call
    // lasts until its queued rows are handled.
    s.store = std::move(store);
}

void EventStore::SetTimeSource(std::function<int64_t()> ticksNow) {
    Shared& s = S();
    std::lock_guard lock(s.mutex);
    s.ticksNow = std::move(ticksNow);
}

int64_t EventStore::Now() {
    std::function<int64_t()> source;
    {
        Shared& s = S();
        std::lock_guard lock(s.mutex);
        // Copied so the source runs unlocked; one that called Instance or SetTimeSource under this
        // mutex would deadlock.
        source = s.ticksNow;
    }
    return source ? source() : UtcTicks::FromTimePoint(UtcTicks::DeviceNow());
}

}  // namespace services
