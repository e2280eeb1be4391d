# What `cmake --graphviz` draws (scripts/graphe-bibliotheques): the program's libraries and the
# outside libraries they link, without the tests and benchmarks.
set(GRAPHVIZ_GRAPH_NAME "Tauvolt")
set(GRAPHVIZ_IGNORE_TARGETS "^test_;^bench_;^tauvolt_all$;^GTest::;^benchmark::;^Qt6::Test;^Qt6::moc$;Wrap;OpenGL;^Qt::;^Qt6::Platform$;^Threads::;^/usr/")
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
