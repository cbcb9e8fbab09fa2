#pragma once
// Intrusive doubly linked lists: a ListNode is embedded in the object it links, so linking never
// allocates. A List is a circular sentinel: empty, it points at itself. Single-threaded.
//
// SafeIterator walks a list while callbacks unlink or add nodes: it moves every node into a
// private ring first and hands them back to the list one at a time. InPlaceIterator gives the
// same visits without relinking anything, for lists that nothing adds to during the walk.
// ListSlot holds one node as a list of its own, so an array of slots sees its nodes leave.

#include <cstddef>

template <class T> class List;
template <class T> class InPlaceIterator;
template <class T> class ListSlot;

// The in-place walks in progress on this thread, innermost first: each holds the node it visits
// next, which a node being unlinked moves on past itself.
struct ListWalk
{
    const void* next;
    ListWalk* outer;
};
inline thread_local constinit ListWalk* t_ListWalks = nullptr;

template <class T> class ListNode
{
public:
    explicit ListNode(T* data = nullptr) : m_Data(data) {}
    ~ListNode() { RemoveFromList(); }
    ListNode(const ListNode&) = delete;
    ListNode& operator=(const ListNode&) = delete;

    bool IsInList() const { return m_Prev != nullptr; }
    void RemoveFromList()
    {
        if (!IsInList())
            return;
        for (ListWalk* walk = t_ListWalks; walk != nullptr; walk = walk->outer)
            if (walk->next == this)
                walk->next = m_Next;
        m_Prev->m_Next = m_Next;
        m_Next->m_Prev = m_Prev;
        m_Prev = m_Next = nullptr;
    }
    // Links this node (unlinked first) right before pos.
    void InsertInList(ListNode* pos)
    {
        if (pos == this)
            return;
        RemoveFromList();
        m_Next = pos;
        m_Prev = pos->m_Prev;
        m_Prev->m_Next = this;
        pos->m_Prev = this;
    }

    T* GetData() const { return m_Data; }
    void SetData(T* data) { m_Data = data; }
    T& operator*() const { return *m_Data; }
    T* operator->() const { return m_Data; }
    ListNode* GetNext() const { return m_Next; }
    ListNode* GetPrev() const { return m_Prev; }

private:
    friend class List<T>;
    friend class InPlaceIterator<T>;
    friend class ListSlot<T>;
    ListNode* m_Prev = nullptr;
    ListNode* m_Next = nullptr;
    T* m_Data;
};

template <class T> class List
{
public:
    typedef ListNode<T> Node;

    class iterator
    {
    public:
        explicit iterator(Node* node) : m_Node(node) {}
        Node& operator*() const { return *m_Node; }
        Node* operator->() const { return m_Node; }
        iterator& operator++()
        {
            m_Node = m_Node->GetNext();
            return *this;
        }
        iterator& operator--()
        {
            m_Node = m_Node->GetPrev();
            return *this;
        }
        bool operator==(const iterator& o) const { return m_Node == o.m_Node; }
        bool operator!=(const iterator& o) const { return m_Node != o.m_Node; }

    private:
        Node* m_Node;
    };

    List()
    {
        m_Root.m_Prev = &m_Root;
        m_Root.m_Next = &m_Root;
    }
    // Detaches the nodes still linked, so they never point at a list that is gone.
    ~List()
    {
        clear();
        m_Root.m_Prev = m_Root.m_Next = nullptr;
    }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    iterator begin() { return iterator(m_Root.m_Next); }
    iterator end() { return iterator(&m_Root); }
    bool empty() const { return m_Root.m_Next == &m_Root; }
    size_t size() const
    {
        size_t n = 0;
        for (const Node* node = m_Root.m_Next; node != &m_Root; node = node->m_Next)
            n++;
        return n;
    }
    Node& front() { return *m_Root.m_Next; }
    Node& back() { return *m_Root.m_Prev; }

    // Moves node (from wherever it is) to the end.
    void push_back(Node& node)
    {
        if (&node == &m_Root)
            return;
        node.InsertInList(&m_Root);
    }
    // Moves node (from wherever it is) to the front; nothing when it is first already.
    void push_front(Node& node)
    {
        if (&node == m_Root.m_Next || &node == &m_Root)
            return;
        node.InsertInList(m_Root.m_Next);
    }
    // Links node before pos.
    void insert(iterator pos, Node& node) { node.InsertInList(&*pos); }
    void erase(Node& node) { node.RemoveFromList(); }

    // Unlinks every node.
    void clear()
    {
        while (!empty())
            m_Root.m_Next->RemoveFromList();
    }

    // Appends every node of other, in order, leaving other empty.
    void append(List& other)
    {
        if (other.empty() || &other == this)
            return;
        Node* first = other.m_Root.m_Next;
        Node* last = other.m_Root.m_Prev;
        other.m_Root.m_Next = other.m_Root.m_Prev = &other.m_Root;
        first->m_Prev = m_Root.m_Prev;
        m_Root.m_Prev->m_Next = first;
        last->m_Next = &m_Root;
        m_Root.m_Prev = last;
    }

    void swap(List& other)
    {
        List temp;
        temp.append(other);
        other.append(*this);
        append(temp);
    }

private:
    friend class InPlaceIterator<T>;
    Node m_Root;
};

// Visits every node of a list once, in order, while callbacks unlink nodes or add new ones:
//   SafeIterator<Behaviour> it(list);
//   while (ListNode<Behaviour>* node = it.Next()) (*node)->Update();
// A node unlinked during the walk is gone; a node added is visited next time. When the walk is
// cut short, the destructor hands the unvisited nodes back to the end of the list.
template <class T> class SafeIterator
{
public:
    explicit SafeIterator(List<T>& list) : m_List(list) { m_Pending.append(list); }
    ~SafeIterator() { m_List.append(m_Pending); }
    SafeIterator(const SafeIterator&) = delete;
    SafeIterator& operator=(const SafeIterator&) = delete;

    ListNode<T>* Next()
    {
        if (m_Pending.empty())
            return nullptr;
        ListNode<T>& node = m_Pending.front();
        m_List.push_back(node);
        return &node;
    }

private:
    List<T>& m_List;
    List<T> m_Pending;
};

// Visits every node of a list once, in order, without moving any: a node unlinked before its turn
// (or moved to another list) is not visited, because unlinking the node the walk goes to next moves
// the walk on past it; a node unlinked after its turn is simply gone. Nodes linked into this list
// during the walk are visited when they land after the walk's position, so callers that add during
// a walk add to another list (the update managers' incoming lists). The list must not be spliced
// into another one (append, swap) while it is walked. Walks nest; each ends before its outer one.
//   InPlaceIterator<Behaviour> it(list);
//   while (ListNode<Behaviour>* node = it.Next()) (*node)->Update();
template <class T> class InPlaceIterator
{
public:
    explicit InPlaceIterator(List<T>& list) : m_End(&list.m_Root)
    {
        m_Walk.next = list.m_Root.m_Next;
        m_Walk.outer = t_ListWalks;
        t_ListWalks = &m_Walk;
    }
    ~InPlaceIterator() { t_ListWalks = m_Walk.outer; }
    InPlaceIterator(const InPlaceIterator&) = delete;
    InPlaceIterator& operator=(const InPlaceIterator&) = delete;

    ListNode<T>* Next()
    {
        ListNode<T>* node = static_cast<ListNode<T>*>(const_cast<void*>(m_Walk.next));
        if (node == m_End)
            return nullptr;
        m_Walk.next = node->m_Next;
        return node;
    }

private:
    const ListNode<T>* m_End;
    ListWalk m_Walk;
};

// Holds at most one node, as a list of its own: the node unlinking itself, or being linked anywhere
// else, leaves the slot empty. An array of slots therefore sees its nodes leave without being told,
// and a walk over it reads the slots alone to know who is still there: the slot keeps the node's data
// beside its links. Moving a slot moves its node along (relinking it).
template <class T> class ListSlot
{
public:
    ListSlot()
    {
        m_Root.m_Prev = &m_Root;
        m_Root.m_Next = &m_Root;
    }
    explicit ListSlot(ListNode<T>& node) : ListSlot() { Hold(node); }
    ListSlot(ListSlot&& other) noexcept : ListSlot() { TakeFrom(other); }
    ListSlot& operator=(ListSlot&& other) noexcept
    {
        if (this != &other)
        {
            clear();
            TakeFrom(other);
        }
        return *this;
    }
    ~ListSlot()
    {
        clear();
        m_Root.m_Prev = m_Root.m_Next = nullptr;
    }

    bool empty() const { return m_Root.m_Next == &m_Root; }
    ListNode<T>* GetNode() const { return empty() ? nullptr : m_Root.m_Next; }
    // The held node's data; null when the slot is empty.
    T* GetData() const { return empty() ? nullptr : m_Root.m_Data; }

    // Holds node, unlinked from wherever it was, in place of the node held before.
    void Hold(ListNode<T>& node)
    {
        if (&node == &m_Root)
            return;
        if (&node != m_Root.m_Next)
        {
            clear();
            node.InsertInList(&m_Root);
        }
        m_Root.m_Data = node.GetData();
    }
    void clear()
    {
        if (!empty())
            m_Root.m_Next->RemoveFromList();
    }

private:
    void TakeFrom(ListSlot& other)
    {
        if (ListNode<T>* node = other.GetNode())
            Hold(*node);
    }
    ListNode<T> m_Root;
};
