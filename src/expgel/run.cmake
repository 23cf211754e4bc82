# The regression state of a window and its runs on a worker.
target_sources(expgel PRIVATE
    RegressionBean.cpp RegressionBean.h
    RegressionData.cpp RegressionData.h)
# The "Regression" tab and its charts.
target_sources(expgel PRIVATE
    MyXYLabelGenerator.cpp MyXYLabelGenerator.h
    RegressionCharts.cpp RegressionCharts.h
    RegressionPanel.cpp RegressionPanel.h)
