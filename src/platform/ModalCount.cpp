/*
 * Keeps the modal-dialog count in one file-local integer that lowering never takes below zero.
 */
#include "platform/ModalCount.h"

namespace norvo {

namespace {
int g_modalCount = 0;
}

int ModalCount::value()
{
    return g_modalCount;
}

void ModalCount::raise()
{
    ++g_modalCount;
}

void ModalCount::lower()
{
    if (g_modalCount > 0)
        --g_modalCount;
}

} // namespace norvo
