/*
 * Opens a collection's file and loads it on a thread of its own, so the caller stays free
 * meanwhile. The constructor starts run, which opens, loads, looks at the page check, marks itself
 * done and then calls `finished`. stop sets a flag that the load reads as it reports progress,
 * then joins the thread; the destructor does the same, so the collection must outlive this object.
 */
#include "data/session/BackgroundLoad.h"

namespace vantrel {

namespace {

std::atomic<std::chrono::microseconds::rep> &recordDelay()
{
    static std::atomic<std::chrono::microseconds::rep> delay{0};
    return delay;
}

} // namespace

BackgroundLoad::BackgroundLoad(Collection &collection, const QString &path,
                               std::function<void()> finished)
    : m_finished(std::move(finished)),
      m_thread([this, &collection, path] { run(collection, path); })
{}

BackgroundLoad::~BackgroundLoad()
{
    stop();
}

void BackgroundLoad::stop()
{
    m_stop = true;
    wait();
}

void BackgroundLoad::wait()
{
    if (m_thread.joinable())
        m_thread.join();
}

bool BackgroundLoad::waitFor(std::chrono::milliseconds limit)
{
    std::unique_lock<std::mutex> lock(m_doneMutex);
    return m_doneChanged.wait_for(lock, limit, [this] { return m_done.load(); });
}

void BackgroundLoad::setRecordDelayForTesting(std::chrono::microseconds delay)
{
    recordDelay() = delay.count();
}

void BackgroundLoad::run(Collection &collection, const QString &path)
{
    RecordFile &file = collection.file();
    file.setPath(path);
    file.setPageCheckBesideReads(true);
    m_openCode = m_stop ? StoreCode::FileNotOpen : file.open(kOpenReadWriteDenyWrite);
    file.setPageCheckBesideReads(false);
    if (m_openCode == StoreCode::NoError) {
        const std::chrono::microseconds delay(recordDelay().load());
        m_result = collection.load(
            ListKey::TitleKey, [this, delay](RecordPosition read, RecordPosition last) {
                if (delay.count() > 0)
                    std::this_thread::sleep_for(delay);
                if (last > 0)
                    m_progress.store(static_cast<double>(read) / static_cast<double>(last),
                                     std::memory_order_relaxed);
                return !m_stop.load(std::memory_order_relaxed);
            });
        // The verdict is asked for after the load, so rows already taken from a damaged file are
        // forgotten again.
        if (const int checked = file.pageCheck(); checked != StoreCode::NoError) {
            // Damage the open's check of every page found: the window's own open says what
            // it is and offers the repair it can make.
            static_cast<void>(file.close());
            collection.forget();
            m_openCode = checked;
        }
    }
    {
        // Set under the mutex, or waitFor could test the flag, miss the notification and sleep to
        // its limit.
        const std::lock_guard<std::mutex> lock(m_doneMutex);
        m_done = true;
    }
    m_doneChanged.notify_all();
    // Runs on the load's own thread, so it must not call stop or wait, which would join the thread
    // to itself.
    if (!m_stop && m_finished)
        m_finished();
}

} // namespace vantrel
