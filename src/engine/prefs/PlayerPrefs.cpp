#include "engine/prefs/PlayerPrefs.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <ctime>
#include <limits>
#include <mutex>
#include <vector>

#include "engine/base/Debug.h"
#include "engine/core/Application.h"
#include "engine/core/DataFolderFiles.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

constexpr int kBusyTimeoutMs = 3000;
constexpr const char* kInMemory = ":memory:";

// A row read out of a database that is being set aside, to be copied into its replacement.
struct SalvagedRow {
    std::string key;
    sqlite3_value* value;  // owned (sqlite3_value_dup)
};

// Problems that say nothing about the file itself: never a reason to move it aside.
bool IsTransient(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM || primary == SQLITE_INTERRUPT;
}

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string TimeSuffix() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

class Store {
public:
    ~Store() { CloseDb(); }

    std::mutex mutex;
    std::vector<std::string> pendingErrors;  // logged once the lock is released

    void Error(std::string message) { pendingErrors.push_back(std::move(message)); }

    // All below: with mutex held.
    // Follows the persistent data path: a new data folder (--data-dir, a test host) means its own settings.
    void EnsureOpen() {
        const fs::path& folder = Application::persistentDataPath();
        if (db_ && folder.native() == folder_.native()) return;
        CloseDb();
        folder_ = folder;
        path_ = folder / PlayerPrefs::kFileName;
        OpenOrRecover({});
    }

    const fs::path& path() const { return path_; }

    void CloseDb() {
        for (sqlite3_stmt** s : {&upsert_, &select_, &remove_}) {
            sqlite3_finalize(*s);
            *s = nullptr;
        }
        if (db_) sqlite3_close_v2(db_);
        db_ = nullptr;
    }

    // Runs one prepared statement to completion; a damaged database is replaced and the step retried once.
    // Returns the step's final code; onRow sees each result row.
    template <class Bind, class OnRow>
    int Run(sqlite3_stmt* Store::*which, std::string_view what, std::string_view key, Bind bind, OnRow onRow) {
        for (int attempt = 0;; ++attempt) {
            EnsureOpen();
            sqlite3_stmt* stmt = this->*which;
            if (!stmt) return SQLITE_ERROR;
            sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
            bind(stmt);
            int rc;
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) onRow(stmt);
            sqlite3_reset(stmt);
            sqlite3_clear_bindings(stmt);
            if (rc == SQLITE_DONE) return rc;
            std::string message = sqlite3_errmsg(db_);
            std::string damage;
            if (IsDamage(rc) && attempt == 0 && ShownCorrupt(damage)) {
                Recover("damaged while reading or writing \"" + std::string(key) + "\": " + message + "; " + damage);
                continue;
            }
            Error("[PlayerPrefs] Could not " + std::string(what) + " \"" + std::string(key) + "\": " + message);
            return rc;
        }
    }

    int Exec(const char* sql) {
        EnsureOpen();
        return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
    }

    sqlite3* db() const { return db_; }

    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* select_ = nullptr;
    sqlite3_stmt* remove_ = nullptr;

private:
    // Opens path_; on failure moves the file aside (keeping what rows it can) and starts afresh,
    // and as a last resort keeps the settings in memory.
    // Opens path_. Only a file shown to be damaged is moved aside (keeping what rows it can) for a fresh
    // one; a file that merely cannot be written (read-only folder, full disk, I/O error) is kept and read
    // as it is; as a last resort the settings live in memory.
    void OpenOrRecover(std::vector<SalvagedRow> carried) {
        std::string reason;
        int rc = TryOpen(path_, reason);
        if (rc == SQLITE_OK) {
            Restore(carried);
            return;
        }
        if (IsTransient(rc)) {
            Error("[PlayerPrefs] Settings database " + path_.string() + " is in use (" + reason +
                  "); settings are kept in memory for this run.");
        } else if (IsDamage(rc) || StandsInTheWay()) {
            SetAside(reason, carried);
            rc = TryOpen(path_, reason);
            if (rc != SQLITE_OK && !IsTransient(rc))
                Error("[PlayerPrefs] Cannot create " + path_.string() + " (" + reason +
                      "); settings are kept in memory for this run.");
        } else {
            std::string readReason;
            if (TryOpenReadOnly(readReason)) {
                Error("[PlayerPrefs] Settings database " + path_.string() + " cannot be written (" + reason +
                      "); its stored values are read, but changes will fail and are not kept.");
                return;
            }
            Error("[PlayerPrefs] Cannot open " + path_.string() + " (" + reason + "; " + readReason +
                  "); settings are kept in memory for this run.");
        }
        if (rc != SQLITE_OK) {
            CloseDb();
            TryOpen(kInMemory, reason);
        }
        Restore(carried);
    }

    // Something other than a file (a folder, a link, a FIFO) where the database belongs: nothing of ours to
    // read, so moving it aside loses nothing (a link is moved itself, never followed).
    bool StandsInTheWay() const {
        std::error_code ec;
        const auto status = fs::symlink_status(path_, ec);
        return path_ != kInMemory && fs::exists(status) && !fs::is_regular_file(status);
    }

    // After an error that may mean damage: true (with what it found) only when the integrity check runs
    // and reports a fault, or the file is not a database at all.
    bool ShownCorrupt(std::string& found) {
        if (!db_) return false;
        std::string check;
        int rc = sqlite3_exec(db_, "PRAGMA integrity_check(1)", CopyFirstValue, &check, nullptr);
        if (rc == SQLITE_OK) {
            found = "integrity check: " + check;
            return check != "ok";
        }
        found = sqlite3_errmsg(db_);
        return IsDamage(rc);
    }

    // The existing file, read-only; immutable when not even its shared-memory index can be made.
    bool TryOpenReadOnly(std::string& reason) {
        std::error_code ec;
        if (path_ == kInMemory || !fs::is_regular_file(fs::symlink_status(path_, ec))) {
            reason = "no database to read";
            return false;
        }
        try {
            DataFolderFiles::CheckDatabase(path_, false);
        } catch (const std::exception& e) {
            reason = e.what();
            return false;
        }
        for (bool immutable : {false, true}) {
            CloseDb();
            const std::string name = immutable ? "file:" + UriPath(path_) + "?immutable=1" : path_.string();
            int rc = sqlite3_open_v2(
                name.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
                nullptr);
            if (rc == SQLITE_OK) {
                sqlite3_extended_result_codes(db_, 1);
                sqlite3_busy_timeout(db_, kBusyTimeoutMs);
                rc = PrepareStatements();
            }
            if (rc == SQLITE_OK) return true;
            reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
        }
        CloseDb();
        return false;
    }

    static std::string UriPath(const fs::path& path) {
        std::string out;
        for (char c : fs::absolute(path).string()) {
            if (c == '%' || c == '?' || c == '#') {
                char hex[4];
                std::snprintf(hex, sizeof hex, "%%%02X", static_cast<unsigned char>(c));
                out += hex;
            } else {
                out += c;
            }
        }
        return out;
    }

    static int CopyFirstValue(void* out, int, char** values, char**) {
        if (values[0]) *static_cast<std::string*>(out) = values[0];
        return 0;
    }

    void Recover(const std::string& reason) {
        std::vector<SalvagedRow> rows;
        SetAside(reason, rows);
        OpenOrRecover(std::move(rows));
    }

    // Reads what it can out of the open (bad) connection, closes it and renames the file and its journal.
    void SetAside(std::string reason, std::vector<SalvagedRow>& rows) {
        for (char& c : reason)
            if (c == '\n') c = ' ';
        Salvage(rows);
        CloseDb();
        std::error_code ec;
        if (path_ == kInMemory || !fs::exists(fs::symlink_status(path_, ec))) return;
        fs::path aside = path_;
        aside += ".unreadable-" + TimeSuffix();
        for (int n = 2; fs::exists(aside, ec); ++n) {
            aside = path_;
            aside += ".unreadable-" + TimeSuffix() + "-" + std::to_string(n);
        }
        fs::rename(path_, aside, ec);
        if (ec) {
            Error("[PlayerPrefs] Settings database " + path_.string() + " is unreadable (" + reason +
                  ") and cannot be moved aside: " + ec.message());
            return;
        }
        for (const char* suffix : DataFolderFiles::kDatabaseCompanions) {
            fs::path from = path_;
            from += suffix;
            fs::path to = aside;
            to += suffix;
            if (fs::exists(fs::symlink_status(from, ec))) fs::rename(from, to, ec);
        }
        Error("[PlayerPrefs] Settings database " + path_.string() + " is unreadable (" + reason + "); moved it to " +
              aside.string() + " and started a fresh one with " + std::to_string(rows.size()) + " recovered values.");
    }

    void Salvage(std::vector<SalvagedRow>& rows) {
        if (!db_) return;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, "SELECT key, value FROM prefs", -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                const unsigned char* key = sqlite3_column_text(stmt, 0);
                if (!key) continue;
                std::string k(reinterpret_cast<const char*>(key), sqlite3_column_bytes(stmt, 0));
                bool seen = false;
                for (const auto& r : rows) seen = seen || r.key == k;
                if (!seen) rows.push_back({std::move(k), sqlite3_value_dup(sqlite3_column_value(stmt, 1))});
            }
        }
        sqlite3_finalize(stmt);
    }

    void Restore(std::vector<SalvagedRow>& rows) {
        if (!rows.empty() && db_) {
            sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
            for (const auto& row : rows) {
                sqlite3_bind_text(upsert_, 1, row.key.data(), static_cast<int>(row.key.size()), SQLITE_TRANSIENT);
                sqlite3_bind_value(upsert_, 2, row.value);
                sqlite3_step(upsert_);
                sqlite3_reset(upsert_);
            }
            sqlite3_clear_bindings(upsert_);
            sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
        }
        for (auto& row : rows) sqlite3_value_free(row.value);
        rows.clear();
    }

    // Leaves db_ open (even on failure, so that rows can be salvaged); returns the first failing code.
    int TryOpen(const fs::path& file, std::string& reason) {
        CloseDb();
        bool memory = file == kInMemory;
        if (!memory) {
            // Made private before SQLite creates it (its journal files take the database's mode).
            try {
                DataFolderFiles::CheckDatabase(file, true);
            } catch (const std::exception& e) {
                reason = e.what();
                return SQLITE_CANTOPEN;
            }
        }
        int rc = sqlite3_open_v2(
            file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW,
            nullptr);
        if (rc != SQLITE_OK) {
            reason = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            if (db_) sqlite3_close_v2(db_);
            db_ = nullptr;
            return rc;
        }
        sqlite3_extended_result_codes(db_, 1);
        sqlite3_busy_timeout(db_, kBusyTimeoutMs);
        if (sqlite3_db_readonly(db_, "main") == 1) {
            reason = "the file is read-only";
            return SQLITE_READONLY;
        }
        auto fail = [&](int code) {
            reason = sqlite3_errmsg(db_);
            return code;
        };
        if (!memory) {
            std::string mode;
            rc = sqlite3_exec(
                db_, "PRAGMA journal_mode=WAL",
                [](void* out, int, char** values, char**) {
                    if (values[0]) *static_cast<std::string*>(out) = values[0];
                    return 0;
                },
                &mode, nullptr);
            if (rc != SQLITE_OK) return fail(rc);
            if (mode != "wal") {
                reason = "cannot use a write-ahead log (journal mode " + mode + ")";
                return SQLITE_CANTOPEN;
            }
            // The full check: the quick one misses keys out of order, where a write succeeds and then cannot
            // be found. A settings database is small, so this costs little at start-up.
            std::string check;
            rc = sqlite3_exec(
                db_, "PRAGMA integrity_check(1)",
                [](void* out, int, char** values, char**) {
                    if (values[0]) *static_cast<std::string*>(out) = values[0];
                    return 0;
                },
                &check, nullptr);
            if (rc != SQLITE_OK) return fail(rc);
            if (check != "ok") {
                reason = "integrity check: " + check;
                return SQLITE_CORRUPT;
            }
        }
        rc = sqlite3_exec(db_,
                          "PRAGMA synchronous=FULL;"
                          "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value) WITHOUT ROWID;",
                          nullptr, nullptr, nullptr);
        if (rc != SQLITE_OK) return fail(rc);
        rc = PrepareStatements();
        if (rc != SQLITE_OK) return fail(rc);
        return SQLITE_OK;
    }

    int PrepareStatements() {
        const std::pair<sqlite3_stmt**, const char*> statements[] = {
            {&upsert_, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)"},
            {&select_, "SELECT value FROM prefs WHERE key = ?1"},
            {&remove_, "DELETE FROM prefs WHERE key = ?1"},
        };
        for (auto [stmt, sql] : statements) {
            int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
            if (rc != SQLITE_OK) return rc;
        }
        return SQLITE_OK;
    }

    sqlite3* db_ = nullptr;
    fs::path folder_;
    fs::path path_;
};

Store& TheStore() {
    static Store store;
    return store;
}

// Holds the store's lock. Errors noted meanwhile are logged after it is released, so that a log listener
// may itself use the settings.
class Session {
public:
    Session() : store_(TheStore()), lock_(store_.mutex) {}
    ~Session() {
        std::vector<std::string> errors;
        errors.swap(store_.pendingErrors);
        lock_.unlock();
        for (const auto& e : errors) Debug::LogError(e);
    }
    Store& store() { return store_; }

private:
    Store& store_;
    std::unique_lock<std::mutex> lock_;
};

void NoBind(sqlite3_stmt*) {}
void NoRow(sqlite3_stmt*) {}

template <class Bind>
void Write(std::string_view key, Bind bind) {
    Session session;
    Store& s = session.store();
    s.Run(&Store::upsert_, "save", key, bind, NoRow);
}

// The stored value's type and a copy of it, read under the lock.
template <class Result, class Convert>
Result Read(std::string_view key, Result fallback, Convert convert) {
    Session session;
    Store& s = session.store();
    Result result = fallback;
    s.Run(&Store::select_, "read", key, NoBind, [&](sqlite3_stmt* stmt) { result = convert(stmt, fallback); });
    return result;
}

}  // namespace

void PlayerPrefs::SetInt(std::string_view key, int value) {
    Write(key, [value](sqlite3_stmt* stmt) { sqlite3_bind_int(stmt, 2, value); });
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    return Read(key, defaultValue, [](sqlite3_stmt* stmt, int fallback) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_INTEGER) return fallback;
        sqlite3_int64 v = sqlite3_column_int64(stmt, 0);
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return fallback;
        return static_cast<int>(v);
    });
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    // SQLite keeps NaN as NULL; GetFloat reads NULL back as NaN.
    Write(key, [value](sqlite3_stmt* stmt) { sqlite3_bind_double(stmt, 2, value); });
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Read(key, defaultValue, [](sqlite3_stmt* stmt, float fallback) {
        switch (sqlite3_column_type(stmt, 0)) {
            case SQLITE_FLOAT:
                return static_cast<float>(sqlite3_column_double(stmt, 0));
            case SQLITE_NULL:
                return std::numeric_limits<float>::quiet_NaN();
            default:
                return fallback;
        }
    });
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    Write(key, [value](sqlite3_stmt* stmt) {
        sqlite3_bind_text(stmt, 2, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    });
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Read(key, std::string(defaultValue), [](sqlite3_stmt* stmt, const std::string& fallback) {
        if (sqlite3_column_type(stmt, 0) != SQLITE_TEXT) return fallback;
        const unsigned char* text = sqlite3_column_text(stmt, 0);
        return std::string(reinterpret_cast<const char*>(text), sqlite3_column_bytes(stmt, 0));
    });
}

bool PlayerPrefs::HasKey(std::string_view key) {
    Session session;
    Store& s = session.store();
    bool found = false;
    s.Run(&Store::select_, "read", key, NoBind, [&](sqlite3_stmt*) { found = true; });
    return found;
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    Session session;
    Store& s = session.store();
    s.Run(&Store::remove_, "delete", key, NoBind, NoRow);
}

void PlayerPrefs::DeleteAll() {
    Session session;
    Store& s = session.store();
    if (int rc = s.Exec("DELETE FROM prefs"); rc != SQLITE_OK)
        s.Error(std::string("[PlayerPrefs] Could not delete all settings: ") + sqlite3_errstr(rc));
}

void PlayerPrefs::Save() {
    Session session;
    Store& s = session.store();
    s.EnsureOpen();
    sqlite3_wal_checkpoint_v2(s.db(), nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
}

std::filesystem::path PlayerPrefs::databasePath() {
    Session session;
    Store& s = session.store();
    s.EnsureOpen();
    return s.path();
}

void PlayerPrefs::Close() {
    Session session;
    Store& s = session.store();
    s.CloseDb();
}

}  // namespace engine
