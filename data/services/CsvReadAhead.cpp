#include "data/services/CsvReadAhead.h"

#include <utility>

namespace vantrel::csv {

ReadAhead::ReadAhead(Reader &reader, Prepare prepare)
    : m_reader(reader), m_prepare(std::move(prepare)), m_thread([this] { read(); })
{}

ReadAhead::~ReadAhead()
{
    stop();
}

void ReadAhead::stop()
{
    {
        const std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ReadAhead::read()
{
    for (;;) {
        Block *block = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || m_filled - m_released < kBlocks; });
            if (m_stopping)
                return;
            block = &m_blocks[m_filled % kBlocks];
        }
        // Outside the lock: the block is neither in the caller's hands nor handed out.
        block->count = 0;
        block->end = Reader::Status::Record;
        while (block->count < kBlockRecords) {
            EntryRecord &record = block->records[block->count];
            const Reader::Status status = m_reader.next(record);
            if (status != Reader::Status::Record) {
                block->end = status;
                break;
            }
            if (m_prepare)
                m_prepare(record);
            block->values[block->count].take(record);
            ++block->count;
        }
        {
            const std::lock_guard lock(m_mutex);
            ++m_filled;
        }
        m_changed.notify_all();
        if (block->end != Reader::Status::Record)
            return;
    }
}

Reader::Status ReadAhead::next(Records &records)
{
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (m_current) {
                if (m_current->end != Reader::Status::Record)
                    return m_current->end;
                ++m_released;
                m_changed.notify_all();
            }
            m_changed.wait(lock, [this] { return m_filled > m_released; });
            m_current = &m_blocks[m_released % kBlocks];
        }
        if (m_current->count != 0) {
            records.records = std::span(m_current->records).first(m_current->count);
            records.values = std::span(m_current->values).first(m_current->count);
            return Reader::Status::Record;
        }
    }
}

} // namespace vantrel::csv
