/* Nothing but a version resource: the version reader's test fixture. */
int kq_version_fixture_marker(void) { return 1; }
