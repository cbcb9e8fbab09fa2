// Builds the precompiled test framework header that every test target reuses.
int main()
{
    return 0;
}
