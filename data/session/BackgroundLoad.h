#pragma once

#include "data/session/Collection.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// A collection opened and read into its lists on a thread of its own, so that the reading
// overlaps what the window does meanwhile (the splash at start-up). Until done() the thread
// alone touches the collection: its file, its record buffer and its lists.

namespace vantrel {

class BackgroundLoad {
public:
    // Starts at once: the file at `path` opened for writing (no repairs, no questions) and, when
    // that succeeds, read in title order. `finished` is called on the load's thread as it ends,
    // unless it was stopped.
    BackgroundLoad(Collection &collection, const QString &path, std::function<void()> finished);
    // Stops the load and waits for its thread.
    ~BackgroundLoad();
    BackgroundLoad(const BackgroundLoad &) = delete;
    BackgroundLoad &operator=(const BackgroundLoad &) = delete;

    bool done() const { return m_done.load(); }
    // How far the read has gone through the file, from 0 to 1.
    double progress() const { return m_progress.load(std::memory_order_relaxed); }
    // Asks the load to stop and waits for its thread: the file is closed, the lists are empty.
    void stop();
    // Waits for the thread to end; the outcome below then holds.
    void wait();
    // Waits at most `limit` for the read to end: true when it has (the outcome then holds
    // once wait() returns, which is at once).
    bool waitFor(std::chrono::milliseconds limit);

    // The open's code, or that of its check of every page (which runs beside the read): the
    // lists hold the load only with 0. Anything else leaves the file closed for the usual open
    // with its repairs and questions.
    int openCode() const { return m_openCode; }
    const LoadResult &result() const { return m_result; }

    // For tests: each record read takes at least this long, so that a small collection loads
    // as slowly as a large one.
    static void setRecordDelayForTesting(std::chrono::microseconds delay);

private:
    void run(Collection &collection, const QString &path);

    std::function<void()> m_finished;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_done{false};
    std::mutex m_doneMutex;
    std::condition_variable m_doneChanged;
    std::atomic<double> m_progress{0.0};
    int m_openCode = StoreCode::FileNotOpen;
    LoadResult m_result;
    std::thread m_thread; // last: it starts once the rest is in place
};

} // namespace vantrel
