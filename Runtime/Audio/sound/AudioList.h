#pragma once
// Intrusive doubly linked lists for audio objects: each member carries its node (with its owner),
// so linking and unlinking are constant time and never allocate. Adding a linked node first
// unlinks it (it moves to the end). Walks read the next node before visiting, so a visited member
// may unlink itself.

template <class T>
struct AudioListNode
{
    AudioListNode* prev = nullptr;
    AudioListNode* next = nullptr;
    T* owner = nullptr;
    struct AudioListBase* list = nullptr;

    explicit AudioListNode(T* o = nullptr) : owner(o) {}
    ~AudioListNode() { Unlink(); }
    AudioListNode(const AudioListNode&) = delete;
    AudioListNode& operator=(const AudioListNode&) = delete;
    bool IsLinked() const { return list != nullptr; }
    void Unlink();
};

struct AudioListBase
{
    void* head = nullptr;
    void* tail = nullptr;
    int count = 0;
};

template <class T>
struct AudioList : AudioListBase
{
    typedef AudioListNode<T> Node;
    AudioList() = default;
    AudioList(const AudioList&) = delete;
    AudioList& operator=(const AudioList&) = delete;
    ~AudioList()
    {
        while (Front())
            Front()->Unlink();
    }
    Node* Front() const { return static_cast<Node*>(head); }
    bool Empty() const { return head == nullptr; }
    int Size() const { return count; }
    void PushBack(Node& node)
    {
        node.Unlink();
        node.prev = static_cast<Node*>(tail);
        node.next = nullptr;
        if (tail)
            static_cast<Node*>(tail)->next = &node;
        else
            head = &node;
        tail = &node;
        node.list = this;
        ++count;
    }
    // Visits every owner; `fn` may unlink the visited one.
    template <class Fn>
    void ForEach(Fn fn)
    {
        for (Node* node = Front(); node;)
        {
            Node* next = node->next;
            fn(node->owner);
            node = next;
        }
    }
};

template <class T>
void AudioListNode<T>::Unlink()
{
    if (list == nullptr)
        return;
    if (prev)
        prev->next = next;
    else
        list->head = next;
    if (next)
        next->prev = prev;
    else
        list->tail = prev;
    --list->count;
    prev = next = nullptr;
    list = nullptr;
}
