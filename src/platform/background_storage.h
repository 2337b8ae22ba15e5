// Saves off the game's thread: a Storage that hands every write and removal to a writer
// thread of its own, in order, over another Storage (the files on disk). The game never waits
// for a disk sync; each file stays the old or the new one as the storage below it keeps it,
// and whatever is still queued is written before this object is gone (at quit or close).
#pragma once

#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "platform/platform.h"

namespace cubi {

class BackgroundStorage : public Storage {
 public:
  // `inner` must outlive this object and is used only through it from now on.
  explicit BackgroundStorage(Storage& inner);
  ~BackgroundStorage() override;  // writes what is queued, then stops the writer
  BackgroundStorage(const BackgroundStorage&) = delete;
  BackgroundStorage& operator=(const BackgroundStorage&) = delete;

  // A read or an existence test waits for that file's queued changes, so it sees them.
  bool read(const std::string& name, std::string& out) override;
  // Queued: true at once. A later write of the same file, while the first still waits its
  // turn, replaces it (only the newest contents are worth writing). Whether it worked shows
  // in keeps() once it is done.
  bool write(const std::string& name, const std::string& data) override;
  bool exists(const std::string& name) override;
  // Queued, after the file's writes before it: true at once.
  bool remove(const std::string& name) override;
  // The answer of the storage below as of its last change of that file; never waits for a
  // write in progress (the game asks every frame while it shows what is not being saved).
  bool keeps(const std::string& name) override;

  // Returns once everything queued so far is written.
  void flush();

 private:
  struct Op {
    std::string name, data;
    bool remove = false;
  };
  void run();
  void settle(const std::string& name, std::unique_lock<std::mutex>& g);  // waits for its ops
  bool pending(const std::string& name) const;  // queued or being done; with m_ held
  bool ask_keeps(const std::string& name);      // the storage below, with inner_m_ held

  Storage& inner_;
  std::mutex inner_m_;  // the storage below is used by one thread at a time
  std::mutex m_;        // guards everything below
  std::condition_variable work_, done_;
  std::deque<Op> queue_;
  std::string busy_;  // the file the writer is at, empty when idle
  bool stop_ = false;
  std::map<std::string, bool> kept_;
  std::thread writer_;
};

}  // namespace cubi
