/* Preloaded into the sanitized runs: no library is unloaded before the process ends. The leak check
 * runs at exit, after the system's drivers have let go of their libraries, and memory those libraries
 * still point to would be reported without a name. Kept mapped, their globals are scanned as the
 * process sees them. */
int dlclose(void *handle)
{
    (void)handle;
    return 0;
}
