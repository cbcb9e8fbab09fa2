// Host of a precompiled header that other targets reuse; compiles nothing of its own.
int main()
{
    return 0;
}
