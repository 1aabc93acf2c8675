/*
 * Runs a three-stage pipeline over a ring of blocks: read() parses into a block, prepare() works
 * on it, and next() hands it to the caller. Each stage has a counter that only grows, with
 * m_released <= m_prepared <= m_parsed, and a counter modulo kBlocks gives the slot. The mutex
 * guards the counters and m_stopping; a block's contents are touched without it, because the
 * counters give each block to one stage at a time.
 */
#include "data/services/CsvReadAhead.h"

#include <utility>

namespace vantrel::csv {

ReadAhead::ReadAhead(Reader &reader, Prepare prepare)
    : m_reader(reader), m_prepare(std::move(prepare)), m_reading([this] { read(); }),
      m_preparing([this] { this->prepare(); })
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
    // A thread sees the request only when it next waits, so a block in progress is finished first.
    // The joinable test lets a second call pass.
    for (std::thread *t : {&m_reading, &m_preparing}) {
        if (t->joinable())
            t->join();
    }
}

void ReadAhead::read()
{
    for (;;) {
        Block *block = nullptr;
        {
            std::unique_lock lock(m_mutex);
            // With 8 parsed and 2 released, block 8 would reuse slot 2, still held by the caller,
            // so reading waits.
            m_changed.wait(lock, [this] { return m_stopping || m_parsed - m_released < kBlocks; });
            if (m_stopping)
                return;
            block = &m_blocks[m_parsed % kBlocks];
        }
        // Outside the lock: the block is neither in the caller's hands nor being prepared.
        block->count = 0;
        block->end = Reader::Status::Record;
        while (block->count < kBlockRecords) {
            const Reader::Status status = m_reader.next(block->records[block->count]);
            if (status != Reader::Status::Record) {
                block->end = status;
                break;
            }
            ++block->count;
        }
        {
            const std::lock_guard lock(m_mutex);
            ++m_parsed;
        }
        m_changed.notify_all();
        if (block->end != Reader::Status::Record)
            return;
    }
}

void ReadAhead::prepare()
{
    for (;;) {
        Block *block = nullptr;
        {
            std::unique_lock lock(m_mutex);
            m_changed.wait(lock, [this] { return m_stopping || m_prepared < m_parsed; });
            if (m_stopping)
                return;
            block = &m_blocks[m_prepared % kBlocks];
        }
        for (std::size_t i = 0; i < block->count; ++i) {
            if (m_prepare)
                m_prepare(block->records[i]);
            block->values[i].take(block->records[i]);
        }
        // Read before the block is handed on: once the caller has given it back, the parsing
        // thread fills it anew, and a later block's end read here would end the preparing early.
        const bool last = block->end != Reader::Status::Record;
        {
            const std::lock_guard lock(m_mutex);
            ++m_prepared;
        }
        m_changed.notify_all();
        if (last)
            return;
    }
}

Reader::Status ReadAhead::next(Records &records)
{
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (m_current) {
                // The final block is never released, so its status is returned again on each later
                // call.
                if (m_current->end != Reader::Status::Record)
                    return m_current->end;
                ++m_released;
                m_changed.notify_all();
            }
            m_changed.wait(lock, [this] { return m_prepared > m_released; });
            m_current = &m_blocks[m_released % kBlocks];
        }
        // A block is empty when the data ended exactly at a block boundary; the next turn returns
        // its status.
        if (m_current->count != 0) {
            records.records = std::span(m_current->records).first(m_current->count);
            records.values = std::span(m_current->values).first(m_current->count);
            return Reader::Status::Record;
        }
    }
}

} // namespace vantrel::csv
