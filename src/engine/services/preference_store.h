#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace peekshot::engine {

// The game's persistent key-value store of integers and strings. The game uses exactly the
// six operations below; writes are staged until `save`, which makes them durable at once.
// A key holds one type: an integer read of a string key (or the reverse) gives the default.
class PreferenceStore {
 public:
  using Value = std::variant<int, std::string>;
  struct Entry {
    std::string key;
    Value value;
  };

  virtual ~PreferenceStore() = default;
  virtual bool hasKey(const std::string& key) const = 0;
  virtual int getInt(const std::string& key, int defaultValue = 0) const = 0;
  virtual void setInt(const std::string& key, int value) = 0;
  virtual std::string getString(const std::string& key,
                                const std::string& defaultValue = "") const = 0;
  virtual void setString(const std::string& key, const std::string& value) = 0;
  // The length of a string key's text (0 when it is missing or holds an integer), without
  // copying the text: a photo slot holds megabytes.
  virtual size_t stringSize(const std::string& key) const { return getString(key, "").size(); }
  // Commits every staged write in one step; when it returns the data survives the process
  // being killed.
  virtual void save() = 0;
  // Why the newest save did not reach the disk, in plain words for the player ("the disk
  // is full"); empty once a save has worked. A failed save keeps its changes: they stay
  // readable and the next save writes them.
  virtual std::string saveFailure() const { return {}; }

  // For the command-line tool, not the game: every key in key order, and wiping the store.
  virtual std::vector<Entry> entries() const = 0;
  virtual void deleteAll() = 0;
};

// A store that lives in memory only; tests and the null service use it.
class MemoryPreferenceStore : public PreferenceStore {
 public:
  bool hasKey(const std::string& key) const override { return m_values.count(key) != 0; }
  int getInt(const std::string& key, int defaultValue = 0) const override {
    auto it = m_values.find(key);
    if (it == m_values.end() || !std::holds_alternative<int>(it->second)) return defaultValue;
    return std::get<int>(it->second);
  }
  void setInt(const std::string& key, int value) override { m_values[key] = value; }
  std::string getString(const std::string& key,
                        const std::string& defaultValue = "") const override {
    auto it = m_values.find(key);
    if (it == m_values.end() || !std::holds_alternative<std::string>(it->second))
      return defaultValue;
    return std::get<std::string>(it->second);
  }
  void setString(const std::string& key, const std::string& value) override {
    m_values[key] = value;
  }
  size_t stringSize(const std::string& key) const override {
    auto it = m_values.find(key);
    if (it == m_values.end() || !std::holds_alternative<std::string>(it->second)) return 0;
    return std::get<std::string>(it->second).size();
  }
  void save() override {
    m_failure = m_failSaves;
    if (m_failure.empty()) ++m_saves;
  }
  std::string saveFailure() const override { return m_failure; }
  // While set, every save fails for this reason and keeps the values, as the device's store
  // does on a full or read-only disk (tests).
  void failSaves(std::string why) { m_failSaves = std::move(why); }
  std::vector<Entry> entries() const override {
    std::vector<Entry> out;
    for (auto& [k, v] : m_values) out.push_back({k, v});
    return out;
  }
  void deleteAll() override { m_values.clear(); }
  int saveCount() const { return m_saves; }

 private:
  std::map<std::string, Value> m_values;
  int m_saves = 0;
  std::string m_failSaves, m_failure;
};

}  // namespace peekshot::engine
