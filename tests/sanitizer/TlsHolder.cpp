// A library loaded at run time with a thread-local of its own, as the image plugins' libraries
// have. Too large for the spare static room glibc keeps for such libraries, it gets a block
// from the dynamic linker on its first use.

struct Holder {
    void *block = nullptr;
    char room[16384] = {};
};

__attribute__((visibility("default"))) thread_local Holder vantrelHolder;

extern "C" __attribute__((visibility("default"))) void holdInThreadLocal(void *block)
{
    vantrelHolder.block = block;
    vantrelHolder.room[0] = 1;
}

extern "C" __attribute__((visibility("default"))) void *heldInThreadLocal()
{
    return vantrelHolder.block;
}
