// The writer thread behind BackgroundStorage.
#include "platform/background_storage.h"

namespace cubi {

BackgroundStorage::BackgroundStorage(Storage& inner) : inner_(inner) {
  writer_ = std::thread([this] { run(); });
}

BackgroundStorage::~BackgroundStorage() {
  {
    std::lock_guard<std::mutex> g(m_);
    stop_ = true;
  }
  work_.notify_all();
  writer_.join();  // the writer empties the queue before it stops
}

void BackgroundStorage::run() {
  std::unique_lock<std::mutex> g(m_);
  for (;;) {
    work_.wait(g, [this] { return stop_ || !queue_.empty(); });
    if (queue_.empty()) return;  // stopping, and nothing left to write
    Op op = std::move(queue_.front());
    queue_.pop_front();
    busy_ = op.name;
    g.unlock();
    bool kept;
    {
      std::lock_guard<std::mutex> io(inner_m_);
      if (op.remove)
        inner_.remove(op.name);
      else
        inner_.write(op.name, op.data);
      kept = inner_.keeps(op.name);
    }
    g.lock();
    kept_[op.name] = kept;
    busy_.clear();
    done_.notify_all();
  }
}

bool BackgroundStorage::pending(const std::string& name) const {
  if (busy_ == name) return true;
  for (const Op& op : queue_)
    if (op.name == name) return true;
  return false;
}

void BackgroundStorage::settle(const std::string& name, std::unique_lock<std::mutex>& g) {
  done_.wait(g, [&] { return !pending(name); });
}

bool BackgroundStorage::ask_keeps(const std::string& name) {
  bool k = inner_.keeps(name);
  std::lock_guard<std::mutex> g(m_);
  kept_[name] = k;
  return k;
}

bool BackgroundStorage::read(const std::string& name, std::string& out) {
  {
    std::unique_lock<std::mutex> g(m_);
    settle(name, g);
  }
  std::lock_guard<std::mutex> io(inner_m_);
  bool ok = inner_.read(name, out);
  ask_keeps(name);  // a read can change it: a file that could not be read is held
  return ok;
}

bool BackgroundStorage::exists(const std::string& name) {
  {
    std::unique_lock<std::mutex> g(m_);
    settle(name, g);
  }
  std::lock_guard<std::mutex> io(inner_m_);
  return inner_.exists(name);
}

bool BackgroundStorage::write(const std::string& name, const std::string& data) {
  {
    std::lock_guard<std::mutex> g(m_);
    // The newest queued change of this file, if it is a write not yet begun, takes the data.
    for (auto it = queue_.rbegin(); it != queue_.rend(); ++it) {
      if (it->name != name) continue;
      if (!it->remove) {
        it->data = data;
        return true;
      }
      break;
    }
    queue_.push_back({name, data, false});
  }
  work_.notify_one();
  return true;
}

bool BackgroundStorage::remove(const std::string& name) {
  {
    std::lock_guard<std::mutex> g(m_);
    queue_.push_back({name, {}, true});
  }
  work_.notify_one();
  return true;
}

bool BackgroundStorage::keeps(const std::string& name) {
  {
    std::lock_guard<std::mutex> g(m_);
    auto it = kept_.find(name);
    if (it != kept_.end()) return it->second;
  }
  // Not asked before and never written: the storage below is asked once, unless the writer
  // is at work on it right now; then the frame goes on, and the next call asks again.
  std::unique_lock<std::mutex> io(inner_m_, std::try_to_lock);
  if (!io.owns_lock()) return true;
  return ask_keeps(name);
}

void BackgroundStorage::flush() {
  std::unique_lock<std::mutex> g(m_);
  done_.wait(g, [this] { return queue_.empty() && busy_.empty(); });
}

}  // namespace cubi
