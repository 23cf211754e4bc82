target_sources(gui PRIVATE
    CombiListTableModel.cpp CombiListTableModel.h
    ObservableListModel.cpp ObservableListModel.h)
